// Our windows over the accessibility bus, as a screen reader or a test driving them sees them: every interactive
// control has a name, and buttons can be pressed. To check a new window: show it, then
// EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "").
#include "accessibilitywalk.h"
#include "alertwindows.h"
#include "app/overlaywindowcontroller.h"
#include "app/shellactions.h"
#include "eventpump.h"
#include "platform/linux/desktop/qmlalerts.h"
#include "platform/linux/desktop/qmloverlaypanel.h"
#include "runtime/manualscheduler.h"
#include "ui/models/overlayviewmodel.h"
#include "ui/models/shellviewmodel.h"
#include "ui/uiengine.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Its one override does nothing; it gives ShellViewModel a ShellActions to hold.
class NoShell : public ShellActions
{
public:
    void showSettingsWindow() override {}
};

// The control of `role` named `name`; null when there is none.
const AccessibleControl *find(const QList<AccessibleControl> &controls, const QString &role, const QString &name)
{
    // Both role and name must match; the first match in list order wins.
    const auto found = std::find_if(controls.begin(), controls.end(), [&](const AccessibleControl &control) {
        return control.role == role && control.name == name;
    });
    // A pointer into `controls`, so it is only good while that list lives.
    return found != controls.end() ? &*found : nullptr;
}

class WindowsAccessibilityTest : public ::testing::Test
{
protected:
    // Shell and Overlay are provided at construction, before any test loads QML.
    WindowsAccessibilityTest()
    {
        m_ui.provide("Shell", &m_shellView);
        m_ui.provide("Overlay", &m_overlayView);
    }

    // Shows the QML file at `url` in a window of the engine.
    QQuickView *show(const QUrl &url)
    {
        // Each show() replaces the previous window, destroying it.
        m_window = std::make_unique<QQuickView>(m_ui.engine(), nullptr);
        // The window takes the size of its root item.
        m_window->setResizeMode(QQuickView::SizeViewToRootObject);
        m_window->setSource(url);
        EXPECT_EQ(m_window->status(), QQuickView::Ready);
        m_window->show();
        EXPECT_TRUE(pumpEventsUntil([&] { return m_window->isExposed(); }));
        return m_window.get();
    }

    // Declaration order is construction order: each member below is built from ones declared above
    // it, e.g. m_overlay from m_panel and m_scheduler.
    NoShell m_shell;
    ShellViewModel m_shellView{m_shell};
    UiEngine m_ui;
    QmlOverlayPanel m_panel{m_ui};
    ManualScheduler m_scheduler;
    OverlayWindowController m_overlay{m_panel, m_scheduler};
    OverlayViewModel m_overlayView{m_overlay};
    std::unique_ptr<QQuickView> m_window;
};

TEST_F(WindowsAccessibilityTest, TheCheckFindsControlsWithoutANameAndPassesNamedOnes)
{
    // Plain controls as Qt exposes them without help: an icon-only button and a field with only a placeholder.
    const QByteArray unnamed = R"(
import QtQuick
import QtQuick.Controls
Column {
    width: 200
    height: 100
    Button { icon.name: "edit-delete"; width: 40; height: 30 }
    TextField { placeholderText: "Email"; width: 160 }
    Button { text: "Named" }
}
)";
    // Built by hand rather than with show(), so the check itself is tried on the QML written here.
    QQmlComponent component(m_ui.engine());
    component.setData(unnamed, QUrl::fromLocalFile(QStringLiteral("unnamed.qml")));
    auto view = std::make_unique<QQuickView>(m_ui.engine(), nullptr);
    // root is declared after view, so it is destroyed first, while the window it is parented into
    // still exists.
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    // The root is a Column, so the cast gives a QQuickItem to place in the window.
    qobject_cast<QQuickItem *>(root.get())->setParentItem(view->contentItem());
    view->resize(200, 100);
    view->show();
    ASSERT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));

    const QList<AccessibleControl> controls = accessibleControls();
    const QStringList found = unnamedInteractiveControls(controls);
    // Two are unnamed, the icon-only button and the placeholder-only field; the button with text
    // is named.
    EXPECT_EQ(found.size(), 2) << found.join(u'\n').toStdString();
    // Exactly one of the two entries is a push button, so the other is not.
    EXPECT_TRUE(found.filter(QStringLiteral("push button")).size() == 1) << found.join(u'\n').toStdString();
    // The named button is on the bus as well, under role push button.
    EXPECT_NE(find(controls, QStringLiteral("push button"), QStringLiteral("Named")), nullptr);
}

TEST_F(WindowsAccessibilityTest, EveryControlOfTheGalleryHasANameAndButtonsAPressAction)
{
    show(QUrl::fromLocalFile(QStringLiteral(LUMORA_GALLERY_QML)));
    const QList<AccessibleControl> controls = accessibleControls();
    ASSERT_FALSE(controls.isEmpty());
    EXPECT_EQ(unnamedInteractiveControls(controls).join(u'\n').toStdString(), "");

    struct Row
    {
        const char *role;
        const char *name;
        bool pressable;
    };
    // Each row names a role and name the gallery must show and whether Press must be among its
    // actions; the Email text field must have none.
    for (const Row &row : {Row{"push button", "primary medium", true}, Row{"push button", "Send", true},
                           Row{"push button", "Delete", true}, Row{"push button", "Show password", true},
                           Row{"push button", "Open settings", true}, Row{"text", "Email", false},
                           Row{"push button", "Refresh", true}}) {
        SCOPED_TRACE(row.name);
        const AccessibleControl *control = find(controls, QString::fromLatin1(row.role), QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->actions.contains(QStringLiteral("Press")), row.pressable)
            << control->actions.join(u',').toStdString();
    }
}

TEST_F(WindowsAccessibilityTest, AFieldIsReadAndFilledOverTheBusAsATestDrivingItDoes)
{
    QQuickView *window = show(QUrl::fromLocalFile(QStringLiteral(LUMORA_GALLERY_QML)));
    // The gallery's field item, found by object name, is read directly to confirm what typing over
    // the bus did.
    const auto *field = window->rootObject()->findChild<QQuickItem *>(QStringLiteral("field-symbol"));
    ASSERT_NE(field, nullptr);

    const AccessibleControl *shown = find(accessibleControls(), QStringLiteral("text"), QStringLiteral("Email"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, QStringLiteral("ada@example.com"));

    // The window is activated, and that is waited for, before typing into it.
    window->requestActivate();
    ASSERT_TRUE(pumpEventsUntil([&] { return window->isActive(); }));
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("Email"), QStringLiteral("grace@example.com")));
    ASSERT_TRUE(pumpEventsUntil([&] { return field->property("text").toString() == u"grace@example.com"; }));
    // Read again over the bus, so the new text is checked as a reader would hear it.
    const std::optional<AccessibleControl> again = waitForAccessibleControl(QStringLiteral("Email"), 5000);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->text, QStringLiteral("grace@example.com"));

    // With a limit of 0 and no such control, nothing is found.
    EXPECT_FALSE(waitForAccessibleControl(QStringLiteral("No such control"), 0).has_value());
}

TEST_F(WindowsAccessibilityTest, TheOverlayPanelAnnouncesItsMessage)
{
    // The panel's window is checked only after runPending, once the scheduler has run the showing.
    m_overlay.showProcessing(QStringLiteral("Improving prompt..."));
    m_scheduler.runPending();
    ASSERT_NE(m_panel.window(), nullptr);
    ASSERT_TRUE(pumpEventsUntil([&] { return m_panel.window()->isExposed(); }));

    const QList<AccessibleControl> controls = accessibleControls();
    EXPECT_EQ(unnamedInteractiveControls(controls).join(u'\n').toStdString(), "");
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [](const AccessibleControl &control) {
        return control.name == QStringLiteral("Improving prompt...");
    }));
    // Hidden again, with the scheduler run, so the panel does not stay up after this test.
    m_overlay.hide();
    m_scheduler.runPending();
}

TEST_F(WindowsAccessibilityTest, AnAlertsButtonsAreNamedAndPressedThroughTheBus)
{
    QmlAlerts alerts(m_ui);
    struct Row
    {
        const char *button;
        int index;
    };
    // index is the button's place in the list passed to runModal: Sign In 0, Cancel 1.
    for (const Row &row : {Row{"Cancel", 1}, Row{"Sign In", 0}}) {
        SCOPED_TRACE(row.button);
        std::optional<int> result;
        // The modal's result is written into `result` when it ends; the test pumps until it has a
        // value.
        recordAlertResult(alerts.runModal({QStringLiteral("Authentication Required"),
                                           QStringLiteral("Please sign in to use Lumora Prompt."),
                                           {QStringLiteral("Sign In"), QStringLiteral("Cancel")}}),
                          result);
        // openAlert() is checked for null before isExposed() is called on it.
        ASSERT_TRUE(pumpEventsUntil([] { return openAlert() != nullptr && openAlert()->isExposed(); }));

        const QList<AccessibleControl> controls = accessibleControls();
        EXPECT_EQ(unnamedInteractiveControls(controls).join(u'\n').toStdString(), "");
        EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [](const AccessibleControl &control) {
            return control.name == QStringLiteral("Authentication Required");
        }));

        ASSERT_TRUE(pressAccessibleControl(QString::fromLatin1(row.button)));
        EXPECT_TRUE(pumpEventsUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result, row.index);
        // Runs pending deferred deletions, so any queued while the alert closed are done before
        // the next round opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
