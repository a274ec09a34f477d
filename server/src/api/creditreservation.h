#pragma once

#include "api/profilestore.h"

#include <cstdint>
#include <string>

namespace wordloom {

// Credits taken before work that costs money upstream, so parallel requests cannot all pass a balance check that
// only one of them can pay for. Given back when the work fails (the reservation is destroyed without keep()).
class CreditReservation
{
public:
    // Throws ApiError 402 when the balance cannot pay.
    CreditReservation(ProfileStore &profiles, std::string userId, std::int64_t amount);
    ~CreditReservation();
    CreditReservation(const CreditReservation &) = delete;
    CreditReservation &operator=(const CreditReservation &) = delete;

    void keep() { m_kept = true; }

private:
    ProfileStore &m_profiles;
    std::string m_userId;
    std::int64_t m_amount;
    bool m_kept = false;
};

} // namespace wordloom
