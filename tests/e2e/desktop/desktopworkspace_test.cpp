// The workspace with recorded URL opening and program starts.
#include "platform/linux/desktop/desktopworkspace.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

namespace {

// One recorded program start. Defaulted equality lets whole lists of launches be compared in
// EXPECT_EQ.
struct Launch
{
    QString program;
    QStringList arguments;

    bool operator==(const Launch &) const = default;
};

// GoogleTest uses this to print a Launch in failure messages, as the program followed by its
// space-separated arguments.
void PrintTo(const Launch &launch, std::ostream *out)
{
    *out << launch.program.toStdString() << ' ' << launch.arguments.join(u' ').toStdString();
}

class DesktopWorkspaceTest : public ::testing::Test
{
protected:
    // The URL opener and program starter record into m_opened and m_launches and both answer
    // m_succeeds. The lookup finds only names in m_installed, under /usr/bin. The lambdas capture
    // this, so the workspace must not outlive the fixture.
    DesktopWorkspace workspace()
    {
        return DesktopWorkspace(
            [this](const QUrl &url) {
                m_opened.append(url);
                return m_succeeds;
            },
            [this](const QString &program, const QStringList &arguments) {
                m_launches.append({program, arguments});
                return m_succeeds;
            },
            [this](const QString &name) {
                return m_installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
            });
    }

    QStringList m_installed;
    bool m_succeeds = true;
    QList<QUrl> m_opened;
    QList<Launch> m_launches;
};

TEST_F(DesktopWorkspaceTest, OpenUrlHandsTheUrlOverAndReportsTheOutcome)
{
    const QUrl url(QStringLiteral("https://example.com/pricing"));
    // A new workspace on each pass sees the m_succeeds set just before it, and both calls are
    // recorded whatever the answer.
    for (const bool succeeds : {true, false}) {
        m_succeeds = succeeds;
        EXPECT_EQ(workspace().openUrl(url), succeeds);
    }
    EXPECT_EQ(m_opened, QList<QUrl>({url, url}));
}

TEST_F(DesktopWorkspaceTest, SettingsPanesOpenTheMatchingGnomeSettingsPanel)
{
    m_installed = {QStringLiteral("gnome-control-center")};
    struct Row
    {
        Workspace::SettingsPane pane;
        const char *panel;
    };
    // Both privacy-related panes open the same panel.
    for (const Row &row : {Row{Workspace::SettingsPane::Accessibility, "privacy"},
                           Row{Workspace::SettingsPane::InputMonitoring, "privacy"},
                           Row{Workspace::SettingsPane::Microphone, "sound"}}) {
        SCOPED_TRACE(row.panel);
        m_launches.clear();
        EXPECT_TRUE(workspace().openSystemSettings(row.pane));
        EXPECT_EQ(m_launches,
                  QList<Launch>({{QStringLiteral("/usr/bin/gnome-control-center"), {QString::fromLatin1(row.panel)}}}));
    }
}

TEST_F(DesktopWorkspaceTest, WithoutASettingsProgramNothingStartsAndTheAnswerIsFalse)
{
    // With only systemsettings present, the accessibility pane finds no program, so nothing starts
    // and the answer is false.
    m_installed = {QStringLiteral("systemsettings")};
    EXPECT_FALSE(workspace().openSystemSettings(Workspace::SettingsPane::Accessibility));
    EXPECT_TRUE(m_launches.isEmpty());
}

TEST_F(DesktopWorkspaceTest, TheMicrophoneOpensTheSoundSettingsOfTheDesktopOrAnyThatIsInstalled)
{
    const QString gnome = QStringLiteral("gnome-control-center");
    const QString kde = QStringLiteral("systemsettings");
    const QString kde5 = QStringLiteral("systemsettings5");
    const QString volumeControl = QStringLiteral("pavucontrol");
    struct Row
    {
        const char *desktop;
        QStringList installed;
        QList<Launch> launches;
    };
    // By the rows, a desktop's own program wins even when others are installed; on XFCE,
    // systemsettings5 is preferred over the volume control; and with nothing installed there is no
    // launch and the answer is false.
    const QList<Row> rows = {
        {"GNOME", {gnome, kde, volumeControl}, {{QStringLiteral("/usr/bin/") + gnome, {QStringLiteral("sound")}}}},
        {"KDE", {gnome, kde, volumeControl}, {{QStringLiteral("/usr/bin/") + kde, {QStringLiteral("kcm_pulseaudio")}}}},
        {"KDE", {gnome, kde5}, {{QStringLiteral("/usr/bin/") + kde5, {QStringLiteral("kcm_pulseaudio")}}}},
        {"XFCE", {kde5, volumeControl}, {{QStringLiteral("/usr/bin/") + kde5, {QStringLiteral("kcm_pulseaudio")}}}},
        {"XFCE", {volumeControl}, {{QStringLiteral("/usr/bin/") + volumeControl, {QStringLiteral("--tab=4")}}}},
        {"XFCE", {}, {}},
    };
    // Saved and restored so later tests see the original desktop variable.
    const QByteArray previous = qgetenv("XDG_CURRENT_DESKTOP");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.desktop + (QStringLiteral(" with ") + row.installed.join(u' ')).toStdString());
        qputenv("XDG_CURRENT_DESKTOP", row.desktop);
        m_installed = row.installed;
        m_launches.clear();
        EXPECT_EQ(workspace().openSystemSettings(Workspace::SettingsPane::Microphone), !row.launches.isEmpty());
        EXPECT_EQ(m_launches, row.launches);
    }
    qputenv("XDG_CURRENT_DESKTOP", previous);
}

TEST_F(DesktopWorkspaceTest, ASettingsProgramThatDoesNotStartIsFalse)
{
    m_installed = {QStringLiteral("gnome-control-center")};
    m_succeeds = false;
    EXPECT_FALSE(workspace().openSystemSettings(Workspace::SettingsPane::Microphone));
    // The failing program is started exactly once, and no other program is tried after it.
    EXPECT_EQ(m_launches.size(), 1);
}

} // namespace
