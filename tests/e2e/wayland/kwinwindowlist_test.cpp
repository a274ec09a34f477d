// The activated window on KWin (tools/test-session --kwin), from Plasma's window list: KWin offers the list only to a
// program whose desktop entry grants it, as the program's entry does; with it, the window of each field reports its
// app id as it becomes activated, a later activation numbered later. The program tells terminals by that app id.
#include "fieldprogram.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "platform/linux/wayland/waylandtoplevels.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <list>

namespace {

// The app id KWin reports for each field program's window.
struct FieldWindow
{
    FieldProgram::Kind kind;
    QString appId;
};

std::optional<WaylandToplevels::Activated> waitForActivated(const WaylandToplevels &toplevels, const QString &appId)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const std::optional<WaylandToplevels::Activated> activated = toplevels.activated();
        if (activated && activated->appId == appId) {
            return activated;
        }
    }
    return toplevels.activated();
}

TEST(KWinWindowListTest, OfferedByTheProgramsGrantAndFollowsTheActivatedWindow)
{
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/applications/lumora-prompt.desktop");
    QFile::remove(entry);
    const std::unique_ptr<WaylandConnection> ungranted = WaylandConnection::open();
    ASSERT_NE(ungranted, nullptr) << "no compositor at WAYLAND_DISPLAY";
    EXPECT_FALSE(WaylandToplevels(*ungranted).isAvailable());

    // The program's desktop entry, naming this test program.
    ASSERT_EQ(QProcess::execute(QStringLiteral(INSTALL_DESKTOP_ENTRY), {QCoreApplication::applicationFilePath()}), 0);
    const std::unique_ptr<WaylandConnection> granted = WaylandConnection::open();
    ASSERT_NE(granted, nullptr);
    WaylandToplevels toplevels(*granted);
    ASSERT_TRUE(toplevels.isAvailable());

    const QList<FieldProgram::Kind> kinds = FieldProgram::kinds();
    const FieldWindow windows[] = {{kinds.at(0), QStringLiteral("gtktextwindow.py")},
                                   {kinds.at(1), QStringLiteral("qttextwindow")}};
    std::uint64_t previousOrder = 0;
    std::list<FieldProgram> fields;
    for (const FieldWindow &window : windows) {
        SCOPED_TRACE(window.kind.name);
        ASSERT_TRUE(fields.emplace_back().start(window.kind, QStringLiteral("some text")));
        const std::optional<WaylandToplevels::Activated> activated = waitForActivated(toplevels, window.appId);
        ASSERT_TRUE(activated.has_value()) << "no activated window";
        EXPECT_EQ(activated->appId, window.appId);
        EXPECT_GT(activated->activatedOrder, previousOrder);
        previousOrder = activated->activatedOrder;
    }
}

} // namespace
