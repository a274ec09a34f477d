// The status panel on a headless sway: it shows on the output above a focused window, in each status, without
// taking focus, and goes when closed. The screenshots are kept under the build folder
// (artifacts/ui/wayland-overlay-<status>.png) for review.
#include "app/overlaywindowcontroller.h"
#include "eventpump.h"
#include "platform/linux/wayland/layershelloverlaypanel.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "protocols/wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "runtime/manualscheduler.h"
#include "ui/models/overlayviewmodel.h"
#include "ui/uiengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QRasterWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <wayland-client.h>

namespace {

// Where the panel goes on the 1280x720 output of the test session, which has no bars.
const QRect expectedFrame(490, 20, 300, 60);

// Runs a client of the compositor (which does not wait on this process) to its end; its output.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(10000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

QImage screenshot()
{
    static QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("output.png"));
    run(QStringLiteral("grim"), {file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// The process id of the window that has the compositor's focus; -1 when none has.
qint64 focusedProcess(const QJsonObject &node)
{
    if (node.value(QStringLiteral("focused")).toBool()) {
        return node.value(QStringLiteral("pid")).toInteger(-1);
    }
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            const qint64 found = focusedProcess(child.toObject());
            if (found != -1) {
                return found;
            }
        }
    }
    return -1;
}

qint64 focusedProcess()
{
    const QByteArray tree = run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
    return focusedProcess(QJsonDocument::fromJson(tree).object());
}

struct StatusCase
{
    const char *name;
    void (OverlayWindowController::*show)(QString);
    const char *message;
    // The colour channel that dominates the tint.
    int dominant; // 0 red, 1 green, 2 blue
};

void PrintTo(const StatusCase &row, std::ostream *out)
{
    *out << row.name;
}

bool dominates(QColor colour, int dominant)
{
    const int channels[] = {colour.red(), colour.green(), colour.blue()};
    for (int channel = 0; channel < 3; ++channel) {
        if (channel != dominant && channels[channel] + 20 > channels[dominant]) {
            return false;
        }
    }
    return true;
}

// A pointer device of the test's own, which also gives the headless seat its pointer.
class VirtualPointer
{
public:
    explicit VirtualPointer(WaylandConnection &connection)
        : m_connection(connection)
        , m_seat(connection.bind<wl_seat>(wl_seat_interface, 1))
        , m_manager(connection.bind<zwlr_virtual_pointer_manager_v1>(zwlr_virtual_pointer_manager_v1_interface, 1))
        , m_pointer(m_manager != nullptr ? zwlr_virtual_pointer_manager_v1_create_virtual_pointer(m_manager, m_seat)
                                         : nullptr)
    {}
    ~VirtualPointer()
    {
        if (m_pointer != nullptr) {
            zwlr_virtual_pointer_v1_destroy(m_pointer);
            zwlr_virtual_pointer_manager_v1_destroy(m_manager);
        }
        wl_seat_destroy(m_seat);
        m_connection.flush();
    }
    VirtualPointer(const VirtualPointer &) = delete;
    VirtualPointer &operator=(const VirtualPointer &) = delete;

    bool exists() const { return m_pointer != nullptr; }

    // Clicks the left button at `point` of a layout of `extent`.
    void click(QPoint point, QSize extent)
    {
        zwlr_virtual_pointer_v1_motion_absolute(m_pointer, 0, std::uint32_t(point.x()), std::uint32_t(point.y()),
                                                std::uint32_t(extent.width()), std::uint32_t(extent.height()));
        zwlr_virtual_pointer_v1_frame(m_pointer);
        for (const std::uint32_t state : {1U, 0U}) {
            zwlr_virtual_pointer_v1_button(m_pointer, 0, BTN_LEFT, state);
            zwlr_virtual_pointer_v1_frame(m_pointer);
        }
        m_connection.flush();
    }

private:
    WaylandConnection &m_connection;
    wl_seat *m_seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *m_manager = nullptr;
    zwlr_virtual_pointer_v1 *m_pointer = nullptr;
};

// A window of this process in the place of the user's focused field; counts the clicks it gets.
class TargetWindow : public QRasterWindow
{
public:
    int presses = 0;

protected:
    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(250, 250, 250));
    }
    void mousePressEvent(QMouseEvent * /*event*/) override { ++presses; }
};

class LayerShellOverlayPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_connection, nullptr) << "no compositor at WAYLAND_DISPLAY";
        m_panel = LayerShellOverlayPanel::create(*m_connection, m_ui);
        ASSERT_NE(m_panel, nullptr) << "the compositor offers no layer shell";
        m_controller = std::make_unique<OverlayWindowController>(*m_panel, m_scheduler);
        m_view = std::make_unique<OverlayViewModel>(*m_controller);
        m_ui.provide("Overlay", m_view.get());

        m_field.show();
        ASSERT_TRUE(pumpEventsUntil([&] { return m_field.isActive(); }));
        ASSERT_EQ(focusedProcess(), QCoreApplication::applicationPid());
    }

    std::unique_ptr<WaylandConnection> m_connection = WaylandConnection::open();
    UiEngine m_ui;
    ManualScheduler m_scheduler;
    std::unique_ptr<LayerShellOverlayPanel> m_panel;
    std::unique_ptr<OverlayWindowController> m_controller;
    std::unique_ptr<OverlayViewModel> m_view;
    TargetWindow m_field;
};

TEST_F(LayerShellOverlayPanelTest, LetsClicksThroughToTheWindowBelow)
{
    VirtualPointer pointer(*m_connection);
    ASSERT_TRUE(pointer.exists()) << "the compositor offers no virtual pointer";
    const QImage before = screenshot();
    const QPoint centre = expectedFrame.center();
    m_controller->showProcessing(QStringLiteral("Improving prompt..."));
    m_scheduler.runPending();
    ASSERT_TRUE(pumpEventsUntil([&] { return screenshot().pixel(centre) != before.pixel(centre); }));

    pointer.click(centre, QSize(1280, 720));
    EXPECT_TRUE(pumpEventsUntil([&] { return m_field.presses > 0; }));
    EXPECT_NE(m_panel->rootItem(), nullptr);
    EXPECT_TRUE(m_field.isActive());
}

// A bar along the top edge reserves its height: the usable area shrinks, and the panel goes below the bar.
TEST_F(LayerShellOverlayPanelTest, KeepsOffTheSpaceABarReserves)
{
    run(QStringLiteral("swaymsg"), {QStringLiteral("bar topbar position top")});
    std::optional<QRect> area;
    ASSERT_TRUE(pumpEventsUntil([&] {
        area = m_panel->activeScreenArea();
        return area && area->height() < 720;
    }));
    EXPECT_EQ(area->width(), 1280);
    const int barHeight = 720 - area->height();
    const QImage before = screenshot();
    m_controller->showError(QStringLiteral("Insufficient credits. Please upgrade your plan."));
    m_scheduler.runPending();

    // The panel's frame on the output: below the bar by the controller's margin.
    const QRect onOutput = OverlayWindowController::panelFrame(*area).translated(0, barHeight);
    const QPoint inside(onOutput.right() - 8, onOutput.top() + 4);
    const QPoint above(onOutput.right() - 8, onOutput.top() - 4);
    QImage shown;
    EXPECT_TRUE(pumpEventsUntil([&] {
        shown = screenshot();
        return dominates(shown.pixelColor(inside), 0);
    })) << shown.pixelColor(inside).name().toStdString();
    EXPECT_EQ(shown.pixel(above), before.pixel(above));
    run(QStringLiteral("swaymsg"), {QStringLiteral("bar topbar mode invisible")});
}

class LayerShellOverlayPanelStatusTest : public LayerShellOverlayPanelTest,
                                         public ::testing::WithParamInterface<StatusCase>
{};

TEST_P(LayerShellOverlayPanelStatusTest, ShowsTheStatusAboveTheFocusedWindowWithoutTakingFocusAndGoesWhenClosed)
{
    const StatusCase &row = GetParam();
    // The whole output, once no bar reserves space.
    ASSERT_TRUE(pumpEventsUntil([&] { return m_panel->activeScreenArea() == QRect(0, 0, 1280, 720); }));
    const QImage before = screenshot();
    // Right of the message, away from the spinner; and just outside the panel's frame.
    const QPoint inside(expectedFrame.right() - 8, expectedFrame.center().y());
    const QPoint outside(expectedFrame.left() - 4, expectedFrame.center().y());

    (m_controller.get()->*row.show)(QString::fromUtf8(row.message));
    m_scheduler.runPending();
    ASSERT_NE(m_panel->rootItem(), nullptr);
    QImage shown;
    EXPECT_TRUE(pumpEventsUntil([&] {
        shown = screenshot();
        return m_panel->rootItem()->opacity() == 1.0 && dominates(shown.pixelColor(inside), row.dominant);
    })) << shown.pixelColor(inside).name().toStdString();
    const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(shown.save(folder + QStringLiteral("/wayland-overlay-%1.png").arg(QString::fromLatin1(row.name))));

    EXPECT_EQ(shown.pixel(outside), before.pixel(outside));
    EXPECT_TRUE(m_field.isActive());
    EXPECT_EQ(focusedProcess(), QCoreApplication::applicationPid());

    m_controller->hide();
    m_scheduler.runPending();
    EXPECT_EQ(m_panel->rootItem(), nullptr);
    EXPECT_TRUE(pumpEventsUntil([&] { return screenshot().pixel(inside) == before.pixel(inside); }));
    EXPECT_TRUE(m_field.isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, LayerShellOverlayPanelStatusTest,
    ::testing::Values(StatusCase{"processing", &OverlayWindowController::showProcessing, "Improving prompt...", 2},
                      StatusCase{"success", &OverlayWindowController::showSuccess, "Done! Using General", 1},
                      StatusCase{"error", &OverlayWindowController::showError,
                                 "Insufficient credits. Please upgrade your plan.", 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
