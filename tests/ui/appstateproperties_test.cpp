// AppState as views read it: typed values through QML bindings, updated when the state changes.
#include "backend/appstate.h"
#include "runtime/manualscheduler.h"
#include "ui/uiengine.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A view that copies what it reads into properties of its own, through bindings.
const QByteArray reader = R"(
import QtQml
import Lumora.Ui
QtObject {
    property bool signedIn: AppState.isAuthenticated
    property bool hasUser: AppState.hasUser
    property string email: AppState.userEmail
    property string fullName: AppState.userFullName
    property string avatar: AppState.userAvatarUrl
    property double credits: AppState.credits
    property string lastError: AppState.lastError
    property int pendingTab: AppState.pendingSettingsTab
    property string recoveryEmail: AppState.passwordRecoveryEmail
    property string confirmationEmail: AppState.pendingConfirmationEmail
    property bool confirmationPending: AppState.isEmailConfirmationPending
    function chooseTab(tab) { AppState.pendingSettingsTab = tab }
}
)";

// Publishes a real AppState, driven by a manual scheduler, to the engine, and builds the reader
// view against it.
class AppStatePropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reader's bindings refer to AppState, so the state is provided before the component
        // is created.
        m_ui.provide("AppState", &m_state);
        QQmlComponent component(m_ui.engine());
        // Inline QML still needs a URL, which is used in error text; the reader imports only
        // modules, so the file name does not have to exist.
        component.setData(reader, QUrl::fromLocalFile(QStringLiteral("reader.qml")));
        m_view.reset(component.create());
        // On failure, the QML compile or create errors are shown with the message.
        ASSERT_NE(m_view, nullptr) << component.errorString().toStdString();
    }

    // Reads a copied property of the view. An unknown name gives an invalid QVariant, which reads
    // as false, an empty string or 0.
    QVariant read(const char *name) const { return m_view->property(name); }

    // Members are initialised in declaration order, so the scheduler is built before the state
    // that takes it.
    ManualScheduler m_scheduler;
    AppState m_state{m_scheduler};
    UiEngine m_ui;
    // Declared last, so the view and its bindings are destroyed before the engine and the state
    // they point at.
    std::unique_ptr<QObject> m_view;
};

TEST_F(AppStatePropertiesTest, AbsentValuesReadAsEmptyAndNoTab)
{
    EXPECT_FALSE(read("signedIn").toBool());
    EXPECT_FALSE(read("hasUser").toBool());
    EXPECT_EQ(read("email").toString(), QString());
    EXPECT_EQ(read("lastError").toString(), QString());
    // With no tab chosen, the view reads the noSettingsTab number rather than 0, which is a real
    // tab.
    EXPECT_EQ(read("pendingTab").toInt(), AppState::noSettingsTab);
    EXPECT_EQ(read("recoveryEmail").toString(), QString());
}

TEST_F(AppStatePropertiesTest, BindingsFollowTheStateWhenItsUpdatesLand)
{
    // None of the updates below are read until runPending runs the work the state scheduled on the
    // manual scheduler.
    m_state.updateUser(User{.id = QStringLiteral("u1"),
                            .email = QStringLiteral("ada@example.com"),
                            .fullName = QStringLiteral("Ada Lovelace"),
                            .avatarUrl = std::nullopt});
    m_state.updateCredits(42);
    m_state.setEmailConfirmationPending(QStringLiteral("new@example.com"));
    m_state.enterPasswordRecovery();
    m_state.setLastError(QStringLiteral("Failed to improve prompt"));
    m_scheduler.runPending();

    EXPECT_TRUE(read("signedIn").toBool());
    EXPECT_TRUE(read("hasUser").toBool());
    EXPECT_EQ(read("email").toString(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(read("fullName").toString(), QStringLiteral("Ada Lovelace"));
    // An avatar URL of nullopt reaches QML as an empty string.
    EXPECT_EQ(read("avatar").toString(), QString());
    EXPECT_EQ(read("credits").toLongLong(), 42);
    EXPECT_TRUE(read("confirmationPending").toBool());
    EXPECT_EQ(read("confirmationEmail").toString(), QStringLiteral("new@example.com"));
    // After password recovery is entered, the pending tab reads 0.
    EXPECT_EQ(read("pendingTab").toInt(), 0);
    EXPECT_EQ(read("lastError").toString(), QStringLiteral("Failed to improve prompt"));

    // Reset is read straight away with no runPending, so its effect on the bindings is expected at
    // once.
    m_state.resetUserState(true);
    EXPECT_FALSE(read("signedIn").toBool());
    EXPECT_FALSE(read("hasUser").toBool());
    EXPECT_EQ(read("email").toString(), QString());
    EXPECT_EQ(read("credits").toLongLong(), 0);
}

TEST_F(AppStatePropertiesTest, AViewChoosesAndClearsTheSettingsTab)
{
    // `written` is what the view assigns. `stored` is what the state then holds: noSettingsTab is
    // stored as nullopt, while the view still reads back the number it wrote.
    struct Row
    {
        int written;
        std::optional<int> stored;
    };
    // The order 1, 0, none, 2 checks that 0 is kept as a real tab and not taken as clearing, and
    // that a tab can be chosen again after clearing.
    for (const Row &row : {Row{1, 1}, Row{0, 0}, Row{AppState::noSettingsTab, std::nullopt}, Row{2, 2}}) {
        SCOPED_TRACE(row.written);
        // The write goes through the view's own function, the same path a QML view uses.
        QMetaObject::invokeMethod(m_view.get(), "chooseTab", Q_ARG(QVariant, row.written));
        EXPECT_EQ(m_state.pendingSettingsTab(), row.stored);
        EXPECT_EQ(read("pendingTab").toInt(), row.written);
    }
}

} // namespace
