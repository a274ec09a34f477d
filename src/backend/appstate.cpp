/*
 * Holds the shared observable state and emits a change signal for each field. Every setter that
 * notifies goes through `assign`, so writing a value equal to the current one sends no signal.
 * Direct setters act at once on the caller's thread. The deferred operations post a lambda to the
 * scheduler, which runs it on a later turn of the main loop. `updateUser` and `updateCredits`
 * record the reset count `m_account` when called and drop their result if `resetUserState` has
 * raised it before the lambda runs.
 */
#include "backend/appstate.h"

#include "runtime/scheduler.h"

namespace {

// Assigns and notifies only when the value changes.
template <typename Value, typename Signal>
void assign(AppState *state, Value &field, Value value, Signal changed)
{
    // Equal values leave the field alone and emit nothing. For example, `setCredits(0)` while
    // credits are already 0 is silent, and so is `nullopt` over `nullopt`.
    if (field == value) {
        return;
    }
    field = std::move(value);
    // `changed` is a pointer to a signal member, called on `state` through `->*`.
    Q_EMIT(state->*changed)();
}

// The tab index that `enterPasswordRecovery` asks the settings window to open.
constexpr int accountSettingsTab = 0;

} // namespace

AppState::AppState(Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{}

void AppState::setIsProcessing(bool processing)
{
    assign(this, m_isProcessing, processing, &AppState::isProcessingChanged);
}

void AppState::setLastError(std::optional<QString> error)
{
    assign(this, m_lastError, std::move(error), &AppState::lastErrorChanged);
}

void AppState::setSelectedSkill(QString slug)
{
    assign(this, m_selectedSkill, std::move(slug), &AppState::selectedSkillChanged);
}

void AppState::setStartingSkill(QString slug)
{
    // This is a plain write with no signal, because nothing views it directly; it only takes
    // effect at the next `resetUserState`.
    m_startingSkill = std::move(slug);
}

void AppState::setSelectedTargetModel(QString model)
{
    assign(this, m_selectedTargetModel, std::move(model), &AppState::selectedTargetModelChanged);
}

void AppState::setPendingSettingsTab(std::optional<int> tab)
{
    assign(this, m_pendingSettingsTab, tab, &AppState::pendingSettingsTabChanged);
}

void AppState::setPendingSettingsTabIndex(int tab)
{
    // For example, -1 (`noSettingsTab`) becomes `nullopt`, and 2 becomes a pending tab of 2.
    setPendingSettingsTab(tab < 0 ? std::nullopt : std::optional<int>(tab));
}

// A user or balance that lands after a reset belongs to an account that is gone (signed out, or another one signed
// in meanwhile) and is dropped.
void AppState::updateUser(std::optional<User> user)
{
    // The account is read when the call is made, not when the lambda runs. For example, if the
    // call sees account 3 and a reset raises it to 4 first, the check 3 != 4 drops the user.
    m_scheduler.post([this, user = std::move(user), account = m_account.load()] {
        if (account != m_account) {
            return;
        }
        const bool present = user.has_value();
        setUser(user);
        // The signed-in flag follows the user's presence, so posting `nullopt` also signs out.
        setIsAuthenticated(present);
    });
}

void AppState::updateCredits(qint64 credits)
{
    m_scheduler.post([this, credits, account = m_account.load()] {
        if (account == m_account) {
            setCredits(credits);
        }
    });
}

void AppState::enterPasswordRecovery()
{
    m_scheduler.post([this] {
        setIsPasswordRecoveryMode(true);
        // Entering recovery also requests the account tab, so the settings window can open on it.
        setPendingSettingsTab(accountSettingsTab);
    });
}

void AppState::exitPasswordRecovery()
{
    m_scheduler.post([this] {
        setIsPasswordRecoveryMode(false);
        // Leaving recovery also forgets its e-mail, so a later recovery starts without a stale
        // address.
        setPasswordRecoveryEmail(std::nullopt);
    });
}

void AppState::setEmailConfirmationPending(QString email)
{
    m_scheduler.post([this, email = std::move(email)] { setEmailConfirmation(true, email); });
}

void AppState::clearEmailConfirmationPending()
{
    m_scheduler.post([this] { setEmailConfirmation(false, std::nullopt); });
}

void AppState::setPasswordlessLoginPending(QString email)
{
    m_scheduler.post([this, email = std::move(email)] { setPasswordlessLogin(true, email); });
}

void AppState::clearPasswordlessLoginPending()
{
    m_scheduler.post([this] { setPasswordlessLogin(false, std::nullopt); });
}

void AppState::setRecoveryOTPPending(QString email)
{
    m_scheduler.post([this, email = std::move(email)] { setRecoveryOTP(true, email); });
}

void AppState::clearRecoveryOTPPending()
{
    m_scheduler.post([this] { setRecoveryOTP(false, std::nullopt); });
}

void AppState::resetUserState(bool clearAuthentication)
{
    // The count is raised before anything is cleared, so every update already posted but not yet
    // run sees a mismatch and is dropped.
    ++m_account;
    setUser(std::nullopt);
    setCredits(0);
    // Returns the skill to the one last given to `setStartingSkill`, which is "auto" by default.
    setSelectedSkill(m_startingSkill);
    setSelectedTargetModel(generalTargetModel);
    if (clearAuthentication) {
        setIsAuthenticated(false);
    }
}

void AppState::setIsAuthenticated(bool authenticated)
{
    assign(this, m_isAuthenticated, authenticated, &AppState::isAuthenticatedChanged);
}

void AppState::setUser(std::optional<User> user)
{
    assign(this, m_user, std::move(user), &AppState::userChanged);
}

void AppState::setCredits(qint64 credits)
{
    assign(this, m_credits, credits, &AppState::creditsChanged);
}

void AppState::setIsPasswordRecoveryMode(bool on)
{
    assign(this, m_isPasswordRecoveryMode, on, &AppState::isPasswordRecoveryModeChanged);
}

void AppState::setPasswordRecoveryEmail(std::optional<QString> email)
{
    assign(this, m_passwordRecoveryEmail, std::move(email), &AppState::passwordRecoveryEmailChanged);
}

void AppState::setEmailConfirmation(bool pending, std::optional<QString> email)
{
    // The flag and the e-mail each notify on their own. The clear operations pass `nullopt`, so
    // the e-mail empties together with the flag.
    assign(this, m_isEmailConfirmationPending, pending, &AppState::isEmailConfirmationPendingChanged);
    assign(this, m_pendingConfirmationEmail, std::move(email), &AppState::pendingConfirmationEmailChanged);
}

void AppState::setPasswordlessLogin(bool pending, std::optional<QString> email)
{
    assign(this, m_isPasswordlessLoginPending, pending, &AppState::isPasswordlessLoginPendingChanged);
    assign(this, m_passwordlessLoginEmail, std::move(email), &AppState::passwordlessLoginEmailChanged);
}

void AppState::setRecoveryOTP(bool pending, std::optional<QString> email)
{
    assign(this, m_isRecoveryOTPPending, pending, &AppState::isRecoveryOTPPendingChanged);
    assign(this, m_recoveryOTPEmail, std::move(email), &AppState::recoveryOTPEmailChanged);
}
