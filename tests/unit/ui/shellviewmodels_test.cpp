#include "backend/appstate.h"
#include "runtime/manualscheduler.h"
#include "support/qtprinters.h"
#include "ui/models/popoverviewmodel.h"
#include "ui/models/settingsviewmodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ShellViewModelsTest : public ::testing::Test
{
protected:
    void signIn(User user, qint64 credits)
    {
        state.updateUser(std::move(user));
        state.updateCredits(credits);
        scheduler.runPending();
    }

    ManualScheduler scheduler;
    AppState state{scheduler};
};

TEST_F(ShellViewModelsTest, PopoverNamesTheSignedInUserAndTheirBalance)
{
    struct Case
    {
        std::optional<QString> fullName;
        qint64 credits;
        QString name;
        QString creditsText;
    };
    const QList<Case> cases = {
        {QStringLiteral("Ada Lovelace"), 100, QStringLiteral("Ada Lovelace"), QStringLiteral("100 credits")},
        {std::nullopt, 1, QStringLiteral("ada@example.com"), QStringLiteral("1 credit")},
        {QStringLiteral("   "), 0, QStringLiteral("ada@example.com"), QStringLiteral("0 credits")},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        PopoverViewModel popover(state, [] {});
        QSignalSpy changes(&popover, &PopoverViewModel::changed);
        signIn(User{.id = QStringLiteral("u1"), .email = QStringLiteral("ada@example.com"), .fullName = row.fullName},
               row.credits);

        EXPECT_TRUE(popover.signedIn());
        EXPECT_EQ(popover.userName(), row.name);
        EXPECT_EQ(popover.userEmail(), QStringLiteral("ada@example.com"));
        EXPECT_EQ(popover.creditsText(), row.creditsText);
        EXPECT_FALSE(changes.isEmpty());
        state.resetUserState(true);
    }
}

TEST_F(ShellViewModelsTest, SigningInFromThePopoverOpensTheAccountTab)
{
    int settingsOpened = 0;
    PopoverViewModel popover(state, [&] { ++settingsOpened; });
    SettingsViewModel settings(state);
    settings.setSelectedTab(SettingsViewModel::General);
    EXPECT_FALSE(popover.signedIn());

    popover.signIn();
    settings.windowShown();

    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(settings.selectedTab(), SettingsViewModel::Account);
    EXPECT_EQ(state.pendingSettingsTab(), std::nullopt);
}

TEST_F(ShellViewModelsTest, SettingsShowTheRequestedTabOnceAndKeepTheUsersChoiceOtherwise)
{
    SettingsViewModel settings(state);
    EXPECT_EQ(settings.tabTitles(), (QStringList{QStringLiteral("Account"), QStringLiteral("Instructions"),
                                                 QStringLiteral("Shortcuts"), QStringLiteral("General")}));
    EXPECT_EQ(settings.tabSymbols().size(), settings.tabTitles().size());
    EXPECT_EQ(settings.selectedTab(), SettingsViewModel::Account);

    // A request while the window is open switches the tab and is used up.
    state.setPendingSettingsTab(SettingsViewModel::Shortcuts);
    EXPECT_EQ(settings.selectedTab(), SettingsViewModel::Shortcuts);
    EXPECT_EQ(state.pendingSettingsTab(), std::nullopt);

    // The user's own choice stays when the window is shown again without a request.
    settings.setSelectedTab(SettingsViewModel::Instructions);
    settings.windowShown();
    EXPECT_EQ(settings.selectedTab(), SettingsViewModel::Instructions);

    // A tab that does not exist is not taken.
    for (const int wrong : {-1, 4}) {
        state.setPendingSettingsTab(wrong);
        EXPECT_EQ(settings.selectedTab(), SettingsViewModel::Instructions);
    }
}

} // namespace
