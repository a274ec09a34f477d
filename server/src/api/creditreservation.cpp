/*
 * Charges the credits when constructed and refunds them in the destructor unless keep() was
 * called. Any exception thrown between the two therefore hands the credits back.
 */
#include "api/creditreservation.h"

#include "api/apihttp.h"

namespace wordloom {

CreditReservation::CreditReservation(ProfileStore &profiles, std::string userId, std::int64_t amount)
    : m_profiles(profiles)
    , m_userId(std::move(userId))
    , m_amount(amount)
{
    if (!m_profiles.charge(m_userId, m_amount)) {
        throw ApiError(402, "Insufficient credits");
    }
}

CreditReservation::~CreditReservation()
{
    if (!m_kept) {
        m_profiles.refund(m_userId, m_amount);
    }
}

} // namespace wordloom
