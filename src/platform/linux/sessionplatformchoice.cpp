#include "platform/linux/sessionplatformchoice.h"

#include <QStringList>

namespace {

const QString x11ProgramsOnly =
    QStringLiteral("Lumora Prompt works with X11 programs only (those that run through XWayland): its shortcut works "
                   "only while an X11 window has the focus, and it cannot read or replace text in Wayland programs.");

bool isKde(const QProcessEnvironment &environment)
{
    return environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))
        .split(QLatin1Char(':'))
        .contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

// What the compositor lacks, as a phrase ("the clipboard protocol (data-control) and ..."); empty when nothing.
QString missingProtocols(bool dataControl, bool keystrokes)
{
    QStringList missing;
    if (!dataControl) {
        missing.append(QStringLiteral("the clipboard protocol (wlr data-control)"));
    }
    if (!keystrokes) {
        missing.append(QStringLiteral("a way to send keys (the virtual keyboard protocol, or KDE's fake input)"));
    }
    return missing.join(QStringLiteral(" and "));
}

// On KDE, fake input is offered only to programs whose desktop entry asks for it: say how to get it.
QString keystrokeHint(const QProcessEnvironment &environment, bool keystrokes)
{
    if (keystrokes || !isKde(environment)) {
        return {};
    }
    return QStringLiteral(" KDE offers fake input only to a program whose desktop entry asks for it: install Lumora "
                          "Prompt's desktop entry (the package does) and start it again.");
}

} // namespace

bool SessionPlatformChoice::isWaylandSession(const QProcessEnvironment &environment)
{
    return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
           environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland");
}

SessionPlatformChoice SessionPlatformChoice::choose(const QProcessEnvironment &environment,
                                                    const std::optional<QList<QByteArray>> &offeredInterfaces)
{
    SessionPlatformChoice choice;
    const bool userChoseToolkitPlatform = !environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty();
    const bool hasDisplay = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const QByteArray xcb = userChoseToolkitPlatform || !hasDisplay ? QByteArray() : QByteArrayLiteral("xcb");
    if (!isWaylandSession(environment)) {
        choice.toolkitPlatform = xcb;
        return choice;
    }

    const auto offers = [&offeredInterfaces](const char *interface) {
        return offeredInterfaces && offeredInterfaces->contains(QByteArray(interface));
    };
    const bool dataControl = offers(dataControlInterface);
    if (offers(virtualKeyboardInterface)) {
        choice.keystrokes = Keystrokes::VirtualKeyboard;
    } else if (offers(fakeInputInterface)) {
        choice.keystrokes = Keystrokes::FakeInput;
    }
    const bool keystrokes = choice.keystrokes != Keystrokes::None;
    choice.layerShell = offers(layerShellInterface);

    if (dataControl && keystrokes) {
        choice.platform = Platform::Wayland;
        choice.toolkitPlatform = userChoseToolkitPlatform ? QByteArray() : QByteArrayLiteral("wayland");
        choice.logLine =
            QStringLiteral("Wayland session: the clipboard through data-control, keys through %1, %2")
                .arg(choice.keystrokes == Keystrokes::VirtualKeyboard ? QStringLiteral("a virtual keyboard")
                                                                      : QStringLiteral("KDE's fake input"),
                     choice.layerShell ? QStringLiteral("the status panel on the layer shell")
                                       : QStringLiteral("no status panel (the compositor offers no layer shell)"));
        return choice;
    }

    const QString lack = offeredInterfaces
                             ? QStringLiteral("This Wayland compositor does not offer %1, which Lumora Prompt needs "
                                              "to work with Wayland programs.")
                                       .arg(missingProtocols(dataControl, keystrokes)) +
                                   keystrokeHint(environment, keystrokes)
                             : QStringLiteral("Lumora Prompt could not connect to the Wayland compositor.");
    if (hasDisplay) {
        choice.platform = Platform::XWayland;
        choice.toolkitPlatform = xcb;
        choice.explanation = lack + QLatin1Char(' ') + x11ProgramsOnly;
        choice.logLine = QStringLiteral("Wayland session: running as an X11 client through XWayland. ") + lack;
    } else {
        choice.platform = Platform::Unsupported;
        choice.explanation = lack + QStringLiteral(" The session offers no X11 access either, so Lumora Prompt "
                                                   "cannot read or replace text in other programs here.");
        choice.logLine = QStringLiteral("Wayland session without X11 access: ") + lack;
    }
    return choice;
}
