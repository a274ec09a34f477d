// Composition root: builds the Linux platform services and the program's shared instances, then hands the launch
// to the application shell: the status icon with its popover and menu, the shortcuts, the restored session, and
// onboarding on the first run.
#include "app/accessibilitymanager.h"
#include "app/appdelegate.h"
#include "app/commandline.h"
#include "app/feedupdater.h"
#include "app/hotkeymanager.h"
#include "app/improveflow.h"
#include "app/keybindinginstructions.h"
#include "app/onboardingmanager.h"
#include "app/overlaywindowcontroller.h"
#include "app/permissioncheckers.h"
#include "app/statusbarcontroller.h"
#include "app/updatermanager.h"
#include "app/usernotifier.h"
#include "auth/authservice.h"
#include "auth/deeplinkhandler.h"
#include "auth/gotrue/gotrueclient.h"
#include "auth/keychainauthstorage.h"
#include "auth/supabasemanager.h"
#include "backend/apiclient.h"
#include "backend/appstate.h"
#include "backend/historyservice.h"
#include "backend/promptservice.h"
#include "buildconfig.h"
#include "platform/linux/atspi/mainloopwithoutglib.h"
#include "platform/linux/audio/gstaudiorecorders.h"
#include "platform/linux/browserwebauthsession.h"
#include "platform/linux/desktop/desktopworkspace.h"
#include "platform/linux/desktop/popupaccessibility.h"
#include "platform/linux/desktop/qmlalerts.h"
#include "platform/linux/desktop/quickapplication.h"
#include "platform/linux/desktop/quickrenderer.h"
#include "platform/linux/desktop/traystatusitem.h"
#include "platform/linux/gsettingscustomkeybindings.h"
#include "platform/linux/permissions/dbusaccessibilityswitch.h"
#include "platform/linux/permissions/freedesktopnotifications.h"
#include "platform/linux/permissions/gstaudioinputs.h"
#include "platform/linux/secretservicekeychain.h"
#include "platform/linux/session/sessiondesktop.h"
#include "platform/linux/settingsfileuserdefaults.h"
#include "platform/linux/singleinstancechannel.h"
#include "platform/linux/xdgautostart.h"
#include "platform/notificationcenter.h"
#include "platform/overlaypanel.h"
#include "platform/qtnetwork/qnetworkhttptransport.h"
#include "runtime/logger.h"
#include "runtime/qtscheduler.h"
#include "runtime/tasks.h"
#include "shell/shellservices.h"
#include "shell/shellviews.h"
#include "ui/models/auth/signinflows.h"
#include "ui/models/overlayviewmodel.h"
#include "ui/models/permissions/permissiongrants.h"
#include "ui/models/settings/accountsettingsmodel.h"
#include "ui/models/settings/defaultskillchoice.h"
#include "ui/models/settings/generalsettingsmodel.h"
#include "ui/models/settings/instructionssettingsmodel.h"
#include "ui/models/settings/shortcutsettingsmodel.h"
#include "ui/models/shellviewmodel.h"
#include "ui/models/updatewindowmodel.h"
#include "ui/models/voice/voiceinputviewmodel.h"
#include "ui/uiengine.h"
#include "ui/updatewindow.h"
#include "voice/audiorecordingmanager.h"

#include <QApplication>
#include <QDir>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

namespace {

// The origin of the private server a test or benchmark build was started against, if any.
std::optional<QString> privateServerOrigin()
{
    const char *variable = LUMORA_ORIGIN_VARIABLE;
    if (*variable != '\0' && qEnvironmentVariableIsSet(variable)) {
        return qEnvironmentVariable(variable);
    }
    return std::nullopt;
}

// The URL of a service: the build-time one, or the origin of the private server a test or benchmark build was
// started against.
QString serviceUrl(const char *builtIn)
{
    return privateServerOrigin().value_or(QString::fromUtf8(builtIn));
}

// The update feed: the build-time one, or the same path on the private server of a test or benchmark build.
QUrl updateFeedUrl()
{
    const QUrl builtIn(QString::fromUtf8(LUMORA_UPDATE_FEED_URL));
    const std::optional<QString> origin = privateServerOrigin();
    return origin ? QUrl(*origin).resolved(QUrl(builtIn.path())) : builtIn;
}

} // namespace

int main(int argc, char *argv[])
{
    // --version and --help answer without a display or a running instance.
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    if (const std::optional<QString> answer = CommandLine::answerFor(arguments, QStringLiteral(LUMORA_VERSION))) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }

    // One instance per user: a later start hands its wordloom:// links and its action (a compositor's key binding
    // runs `lumora-prompt --improve`) to the running one, first thing, so the action costs no toolkit start.
    const QStringList startUrls = SingleInstanceChannel::urlsFromArguments(arguments);
    const QString startAction = CommandLine::shortcutFor(arguments).value_or(QString());
    switch (SingleInstanceChannel::handOff(SingleInstanceChannel::defaultServerName(), startUrls, startAction)) {
    case InstanceHandOff::Outcome::Taken:
        return 0;
    case InstanceHandOff::Outcome::NotTaken:
        // An instance holds the socket but does not answer: a second one would only compete with it.
        return 1;
    case InstanceHandOff::Outcome::NoInstance:
        break;
    }

    // The services that reach other programs speak X11 or Wayland, as the session and its compositor allow; the
    // toolkit runs on the same platform (the X11 services use its X connection).
    const SessionPlatformChoice session = chooseSessionPlatform();
    if (!session.toolkitPlatform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", session.toolkitPlatform);
    }
    if (!session.logLine.isEmpty()) {
        Log::line(u"AppDelegate", session.logLine);
    }
    chooseQuickRenderer();
    // A widgets application: the status icon's menu is a widget.
    QApplication app = makeApplicationWithoutGlib<QApplication>(argc, argv);
    includePopupsInAccessibilityTree();
    QGuiApplication::setOrganizationName(QStringLiteral("Wordloom"));
    QGuiApplication::setApplicationName(QStringLiteral("Lumora Prompt"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LUMORA_VERSION));
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // The identity service's project URL is a build constant: a build with a broken one cannot sign anybody in.
    const std::optional<QUrl> identityUrl = GoTrueClient::parseProjectUrl(serviceUrl(LUMORA_IDENTITY_URL));
    if (!identityUrl) {
        Log::line(u"AppDelegate", QStringLiteral("The identity service URL this program was built with is not an "
                                                 "http(s) URL: \"%1\"; stopping")
                                      .arg(serviceUrl(LUMORA_IDENTITY_URL)));
        return 1;
    }

    // Becomes the running instance, unless another one started meanwhile.
    SingleInstanceChannel channel;
    if (!channel.listen() && channel.handOff(startUrls, startAction)) {
        return 0;
    }

    QtScheduler scheduler;
    QNetworkHttpTransport transport;
    SecretServiceKeychain keychain;
    KeychainAuthStorage sessionStorage(SupabaseManager::sessionStorageService, keychain);
    GoTrueClient identity(*identityUrl, QStringLiteral(LUMORA_IDENTITY_ANON_KEY), transport, sessionStorage, scheduler);
    APIClient api(serviceUrl(LUMORA_BACKEND_URL), transport, identity);
    AppState appState(scheduler);
    PromptService prompts(api, appState);
    HistoryService history(api);
    BrowserWebAuthSession webAuth(BrowserWebAuthSession::systemBrowser(), scheduler);
    SupabaseManager supabase(identity, api, appState, prompts, webAuth);
    AuthService auth(identity, appState, api, keychain);

    const std::unique_ptr<DesktopServices> desktop = makeDesktopServices(session, app, scheduler);
    Accessibility &accessibilityPlatform = desktop->accessibility();
    KeyboardEvents &keyboard = desktop->keyboard();
    GlobalShortcuts &shortcuts = desktop->shortcuts();
    Pasteboard &pasteboard = desktop->pasteboard();
    // The user's preferences.
    SettingsFileUserDefaults userDefaults;
    XdgAutostart launchAtLogin(XdgAutostart::userConfigHome(), QCoreApplication::applicationFilePath());
    // The models of the shell's windows outlive the engine, whose windows bind to them until their end.
    ShellViews views(appState, prompts, pasteboard, history, scheduler);
    // The skill each sign-in starts with, checked against the skills the account is offered.
    DefaultSkillChoice defaultSkill(userDefaults, appState, views.skills());
    std::function<void()> showAbout;
    InstructionsSettingsModel instructionsSettings(appState, prompts);
    AccountSettingsModel accountSettings(appState, prompts, supabase, auth, scheduler);
    GeneralSettingsModel generalSettings(userDefaults, launchAtLogin, defaultSkill,
                                         {QStringLiteral(LUMORA_VERSION), QStringLiteral(LUMORA_BUILD_NUMBER),
                                          QStringLiteral(LUMORA_LICENSE), QStringLiteral(LUMORA_PROJECT_URL)},
                                         [&showAbout] { showAbout ? showAbout() : void(); });
    // Where the desktop lets no program register shortcuts, the Shortcuts tab tells how to bind the command-line
    // actions in the desktop, and on GNOME offers to make the custom shortcuts.
    GsettingsCustomKeyBindings gnomeKeyBindings;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const KeyBindingInstructions::Desktop bindingDesktop = KeyBindingInstructions::detect(environment);
    ShortcutSettingsModel shortcutSettings(
        shortcuts,
        {bindingDesktop,
         KeyBindingInstructions::programCommand(QCoreApplication::applicationFilePath(),
                                                environment.value(QStringLiteral("PATH"))),
         &pasteboard, bindingDesktop == KeyBindingInstructions::Desktop::Gnome ? &gnomeKeyBindings : nullptr});
    // Every window of the program comes from this one QML engine.
    UiEngine ui;
    QmlAlerts alerts(ui);
    DesktopWorkspace workspace(DesktopWorkspace::systemOpener(), DesktopWorkspace::detachedLauncher(),
                               DesktopWorkspace::pathFinder());
    const std::unique_ptr<OverlayPanel> overlayPanel = desktop->makeOverlayPanel(ui);
    AccessibilityManager accessibility(accessibilityPlatform, keyboard, pasteboard, alerts, workspace, scheduler);
    OverlayWindowController overlay(*overlayPanel, scheduler);
    OverlayViewModel overlayView(overlay);
    ui.provide("AccountSettings", &accountSettings);
    ui.provide("AppState", &appState);
    ui.provide("GeneralSettings", &generalSettings);
    ui.provide("InstructionsSettings", &instructionsSettings);
    ui.provide("ShortcutSettings", &shortcutSettings);
    showAbout = [&ui, &generalSettings] {
        QQuickView *about = ui.view(QStringLiteral("settings/AboutWindow"),
                                    {{QStringLiteral("about"), QVariant::fromValue<QObject *>(&generalSettings)}});
        if (about != nullptr) {
            about->setTitle(QStringLiteral("About Lumora Prompt"));
            about->show();
            about->raise();
            about->requestActivate();
        }
    };
    ui.provide("Overlay", &overlayView);
    ImproveFlow improveFlow(accessibility, prompts, appState, overlay, pasteboard);

    // Onboarding progress from the preferences. Self-update starts with its manager.
    OnboardingManager onboarding(userDefaults);
    FeedUpdater updater(transport, scheduler, updateFeedUrl(), QStringLiteral(LUMORA_VERSION));
    UpdaterManager updaterManager(updater);

    // The application shell: the status item, the windows, and what they show.
    NotificationCenter notifications;
    ShellServices services({supabase, auth, accessibility, improveFlow,
                            [&onboarding] { return onboarding.isOnboardingComplete(); },
                            [&updaterManager] { updaterManager.checkForUpdates(); }});
    QuickApplication application([&views](const QString &name) { return views.window(name); });
    TrayStatusItem statusItem(TrayStatusItem::programIcon(),
                              [&views] { return views.window(ShellViews::popoverView); });
    AppDelegate delegate(
        {appState, scheduler, application, statusItem, notifications, shortcuts, improveFlow, alerts, services});
    views.attach(ui, onboarding);
    QObject::connect(&onboarding, &OnboardingManager::isOnboardingCompleteChanged, &application, [&] {
        if (onboarding.isOnboardingComplete()) {
            Q_EMIT application.onboardingCompleted();
        }
    });
    DeepLinkHandler deepLinks(identity, supabase, appState, delegate);
    ShellViewModel shellView(delegate);
    ui.provide("Shell", &shellView);
    // Each sign-in screen makes its own flow (`SignInFlows.forOnboarding(view)`, `SignInFlows.forAccountTab(view)`).
    SignInFlows signInFlows({appState, supabase, auth, scheduler, [&delegate] { delegate.openSettingsWindow(); }});
    ui.provide("SignInFlows", &signInFlows);
    UpdateWindowModel updateWindowModel(updater, workspace);
    UpdateWindow updateWindow(ui, updateWindowModel);
    QObject::connect(&updater, &FeedUpdater::presentationRequested, &app, [&updateWindow] { updateWindow.show(); });
    // Desktop notifications of what happens while nobody looks, as "Show Notifications" allows.
    FreedesktopNotifications desktopNotifications;
    UserNotifier userNotifier(desktopNotifications, userDefaults, [&delegate] {
        StatusBarController *statusBar = delegate.statusBarController();
        return statusBar != nullptr && statusBar->isPopoverShown();
    });
    QObject::connect(&updater, &FeedUpdater::newerVersionFoundUnasked, &app,
                     [&] { userNotifier.newerVersionFound(updater.availableVersion()); });
    QObject::connect(&appState, &AppState::lastErrorChanged, &app, [&] {
        if (const std::optional<QString> &error = appState.lastError()) {
            userNotifier.failed(QStringLiteral("Improvement"), *error);
        }
    });
    // Each permission view makes its own checker (`Permissions.create(view)`); input monitoring is the improve
    // shortcut's grab.
    DBusAccessibilitySwitch accessibilitySwitch;
    GstAudioInputs audioInputs;
    PermissionCheckers permissionCheckers(
        {accessibilityPlatform, accessibilitySwitch, audioInputs,
         [&delegate] {
             HotKeyManager *hotkeys = delegate.hotKeyManager();
             return hotkeys != nullptr && hotkeys->registeredCombinationText(HotKeyManager::improveText).has_value();
         },
         scheduler});
    ui.provide("Permissions", &permissionCheckers);
    PermissionGrants permissionGrants(accessibilityPlatform, workspace);
    ui.provide("PermissionGrants", &permissionGrants);

    // Voice input: the recorder, and the control the dashboard's input shows.
    GstAudioRecorders audioRecorders;
    AudioRecordingManager audioRecording({audioRecorders, audioInputs, workspace, scheduler, QDir::tempPath()});
    VoiceInputViewModel voiceInput({audioRecording, prompts, alerts, notifications, userNotifier});
    ui.provide("VoiceInput", &voiceInput);
    ui.provide("Updater", &updaterManager);

    // The callback of the waiting provider sign-in completes it; every other link goes to the deep-link handling.
    const auto openUrls = [&](const QStringList &urls) {
        QStringList rest;
        for (const QString &url : urls) {
            if (!webAuth.deliverCallback(QUrl(url))) {
                rest.append(url);
            }
        }
        deepLinks.handleOpenUrls(rest);
    };
    // A later start without links is the user opening the program again (from the application menu, say, on a
    // desktop without a status area): it shows the popover.
    QObject::connect(&channel, &SingleInstanceChannel::urlsReceived, &app, [&](const QStringList &urls) {
        if (urls.isEmpty()) {
            delegate.statusBarController()->showPopover();
        } else {
            openUrls(urls);
        }
    });
    QObject::connect(&channel, &SingleInstanceChannel::actionReceived, &app,
                     [&](const QString &action) { delegate.hotKeyManager()->trigger(action); });

    delegate.applicationDidFinishLaunching();
    startDetached(identity.start(), QStringLiteral("AppDelegate"), QStringLiteral("Restoring the session"));
    if (!startUrls.isEmpty()) {
        QTimer::singleShot(0, &app, [&] { openUrls(startUrls); });
    }
    if (!startAction.isEmpty()) {
        delegate.hotKeyManager()->triggerAtStart(startAction);
    }
    if (const std::optional<QString> keys =
            delegate.hotKeyManager()->registeredCombinationText(HotKeyManager::improveText)) {
        Log::line(u"AppDelegate",
                  QStringLiteral("Lumora Prompt is running; press %1 to improve the selection").arg(*keys));
    } else {
        Log::line(u"AppDelegate", QStringLiteral("Lumora Prompt is running"));
    }

    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    ui.closeViews();
    return status;
}
