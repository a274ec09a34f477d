#include "platform/linux/desktop/quickapplication.h"

#include "platform/linux/desktop/quickapplicationwindow.h"
#include "runtime/logger.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

namespace {

const QString component = QStringLiteral("AppDelegate");

// A window of fixed content size, centred on the screen with the pointer (the one the user works on).
void centre(QQuickView *view, QSize size)
{
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
    const QScreen *screen = view->screen() != nullptr ? view->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect frame(QPoint(), size);
        frame.moveCenter(screen->availableGeometry().center());
        view->setPosition(frame.topLeft());
    }
}

} // namespace

QuickApplication::QuickApplication(std::function<QQuickView *(const QString &name)> makeView, QObject *parent)
    : QObject(parent)
    , m_makeView(std::move(makeView))
{}

QuickApplication::~QuickApplication() = default;

void QuickApplication::setActivationPolicy(ActivationPolicy policy)
{
    m_policy = policy;
    for (const std::unique_ptr<QuickApplicationWindow> &window : m_windows) {
        if (window->view() != nullptr) {
            applyTaskbarPresence(window->view());
        }
    }
}

void QuickApplication::applyTaskbarPresence(QWindow *window)
{
    // The xcb platform lists a window in the taskbar and pager unless it is a tool window; a change of the flags
    // takes effect when the window is mapped next, so a visible one is mapped again.
    const bool listed = m_policy == ActivationPolicy::Regular;
    const Qt::WindowFlags flags = window->flags();
    const Qt::WindowFlags wanted =
        listed ? (flags & ~Qt::WindowType_Mask) | Qt::Window : (flags & ~Qt::WindowType_Mask) | Qt::Tool;
    if (wanted == flags) {
        return;
    }
    const bool visible = window->isVisible();
    window->setFlags(wanted);
    if (visible) {
        window->hide();
        window->show();
    }
}

void QuickApplication::activate()
{
    for (const std::unique_ptr<QuickApplicationWindow> &window : m_windows) {
        if (window->isVisible()) {
            activateWindow(window->view());
            return;
        }
    }
}

QList<ApplicationWindow *> QuickApplication::windows()
{
    QList<ApplicationWindow *> windows;
    for (const std::unique_ptr<QuickApplicationWindow> &window : m_windows) {
        windows.append(window.get());
    }
    return windows;
}

QuickApplicationWindow *QuickApplication::adopt(QQuickView *view)
{
    for (const std::unique_ptr<QuickApplicationWindow> &window : m_windows) {
        if (window->view() == view) {
            return window.get();
        }
    }
    m_windows.push_back(std::make_unique<QuickApplicationWindow>(view));
    return m_windows.back().get();
}

void QuickApplication::showSettingsWindow()
{
    QQuickView *view = m_makeView(settingsView);
    if (view == nullptr) {
        Log::line(component, QStringLiteral("The settings window could not be made"));
        return;
    }
    adopt(view);
    if (view->objectName().isEmpty()) {
        view->setObjectName(QStringLiteral("com.lumora.prompt.settings"));
        view->setTitle(QStringLiteral("Lumora Prompt Settings"));
        centre(view, settingsSize);
    }
    applyTaskbarPresence(view);
    view->show();
}

ApplicationWindow *QuickApplication::createOnboardingWindow(std::function<void()> onComplete)
{
    QQuickView *view = m_makeView(onboardingView);
    if (view == nullptr) {
        Log::line(component, QStringLiteral("The onboarding window could not be made"));
        return nullptr;
    }
    // Titled, without a close button: it goes away when onboarding is finished.
    view->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    view->setTitle(QStringLiteral("Welcome to Lumora Prompt"));
    centre(view, onboardingSize);
    connect(this, &QuickApplication::onboardingCompleted, this, std::move(onComplete));
    applyTaskbarPresence(view);
    // Shown when the shell brings it to the front, after turning the program regular.
    return adopt(view);
}

void QuickApplication::terminate()
{
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}
