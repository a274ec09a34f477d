#include "backend/appstate.h"
#include "runtime/manualscheduler.h"
#include "support/qtprinters.h"
#include "ui/models/settingsviewmodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ShellViewModelsTest : public ::testing::Test
{
protected:
    ManualScheduler scheduler;
    AppState state{scheduler};
};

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
