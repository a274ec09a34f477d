#include "platform/linux/desktop/desktopworkspace.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcWorkspace, "lumora.platform.workspace")

struct SettingsProgram
{
    QString name;
    QStringList arguments;
};

// The settings programs that can show each pane, in the order they are tried; the current desktop's own come first.
// X11 grants reading the selection and posting keys to every client, so the nearest place for those is GNOME's
// privacy panel; the microphone is chosen in the sound settings of GNOME or KDE, or in PulseAudio's volume control
// (its input devices tab) on any desktop.
QList<SettingsProgram> settingsPrograms(Workspace::SettingsPane pane)
{
    switch (pane) {
    case Workspace::SettingsPane::Accessibility:
    case Workspace::SettingsPane::InputMonitoring:
        return {{QStringLiteral("gnome-control-center"), {QStringLiteral("privacy")}}};
    case Workspace::SettingsPane::Microphone: {
        const SettingsProgram gnome{QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}};
        const QList<SettingsProgram> kde = {{QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
                                            {QStringLiteral("systemsettings5"), {QStringLiteral("kcm_pulseaudio")}}};
        const SettingsProgram volumeControl{QStringLiteral("pavucontrol"), {QStringLiteral("--tab=4")}};
        if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QStringLiteral("KDE"), Qt::CaseInsensitive)) {
            return kde + QList<SettingsProgram>{gnome, volumeControl};
        }
        return QList<SettingsProgram>{gnome} + kde + QList<SettingsProgram>{volumeControl};
    }
    }
    return {};
}

} // namespace

DesktopWorkspace::DesktopWorkspace(UrlOpener opener, Launcher launcher, ProgramFinder finder)
    : m_opener(std::move(opener))
    , m_launcher(std::move(launcher))
    , m_finder(std::move(finder))
{}

DesktopWorkspace::~DesktopWorkspace() = default;

DesktopWorkspace::UrlOpener DesktopWorkspace::systemOpener()
{
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

DesktopWorkspace::Launcher DesktopWorkspace::detachedLauncher()
{
    return [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

DesktopWorkspace::ProgramFinder DesktopWorkspace::pathFinder()
{
    return [](const QString &name) { return QStandardPaths::findExecutable(name); };
}

bool DesktopWorkspace::openUrl(const QUrl &url)
{
    return m_opener(url);
}

bool DesktopWorkspace::openSystemSettings(SettingsPane pane)
{
    for (const SettingsProgram &candidate : settingsPrograms(pane)) {
        const QString program = m_finder(candidate.name);
        if (!program.isEmpty()) {
            return m_launcher(program, candidate.arguments);
        }
    }
    qCInfo(lcWorkspace) << "no settings program for this desktop";
    return false;
}
