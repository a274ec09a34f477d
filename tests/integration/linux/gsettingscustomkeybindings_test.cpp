/*
 * Checks the text conversion of gsettings string arrays, then runs the real gsettings tool against
 * GNOME's media-keys schema to check that GsettingsCustomKeyBindings adds its shortcut beside the
 * user's own. SetUp skips the fixture's tests when the schema cannot be listed. Otherwise it
 * switches gsettings to a key file under the test's temporary config directory, so every gsettings
 * child started afterwards reads and writes there. TearDown removes both variables again.
 */
#include "platform/linux/gsettingscustomkeybindings.h"
#include "runtask.h"

#include <QCoroTask>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(GsettingsCustomKeyBindingsText, StringArraysReadAndWriteAsGsettingsPrintsThem)
{
    // Each row pairs gsettings text with the list it must parse to. A nullopt row must be refused:
    // an unterminated quote, a bare string without brackets, and two items with no comma between
    // them. The fourth row mixes a double-quoted item with backslash escapes inside single quotes.
    const std::pair<const char *, std::optional<QStringList>> rows[] = {
        {"@as []", QStringList{}},
        {"[]", QStringList{}},
        {"['/a/', '/b/']", QStringList{QStringLiteral("/a/"), QStringLiteral("/b/")}},
        {"[\"it's\", 'back\\\\slash', 'a\\'b']",
         QStringList{QStringLiteral("it's"), QStringLiteral("back\\slash"), QStringLiteral("a'b")}},
        {"['unterminated]", std::nullopt},
        {"'/a/'", std::nullopt},
        {"['/a/' '/b/']", std::nullopt},
    };
    for (const auto &[text, values] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(GsettingsCustomKeyBindings::parseStringArray(QString::fromUtf8(text)), values);
        if (values) {
            // Round trip: a parsed list written back by stringArray must parse to the same list,
            // e.g. ['/a/', '/b/'] gives the two paths again.
            EXPECT_EQ(GsettingsCustomKeyBindings::parseStringArray(GsettingsCustomKeyBindings::stringArray(*values)),
                      values);
        }
    }
    EXPECT_EQ(GsettingsCustomKeyBindings::quoted(QStringLiteral("it's \\ here")), QStringLiteral("'it\\'s \\\\ here'"));
}

// Against the real tool and GNOME's schema, with the settings in a key file of the test's own: the user's other
// custom shortcuts stay, adding again replaces instead of doubling.
class GsettingsCustomKeyBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QProcess probe;
        probe.start(QStringLiteral("gsettings"), {QStringLiteral("list-keys"), mediaKeys});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0) {
            GTEST_SKIP() << "gsettings with GNOME's media-keys schema is not installed";
        }
        // Set only after the probe has run, so the probe itself used the normal backend.
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    void TearDown() override
    {
        qunsetenv("GSETTINGS_BACKEND");
        qunsetenv("XDG_CONFIG_HOME");
    }

    static QString gsettings(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("gsettings"), arguments);
        // A run that fails or times out yields whatever it printed so far, and the caller's
        // comparison then fails.
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    const QString mediaKeys = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
    const QString prefix = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");
    QTemporaryDir config;
};

TEST_F(GsettingsCustomKeyBindingsTest, BindingsJoinTheUsersCustomShortcuts)
{
    const QString own = prefix + QStringLiteral("custom0/");
    // A custom shortcut the user already had, which must still be listed first after the add.
    gsettings(
        {QStringLiteral("set"), mediaKeys, QStringLiteral("custom-keybindings"), QStringLiteral("['%1']").arg(own)});
    GsettingsCustomKeyBindings bindings;
    const QList<CustomKeyBindings::Binding> wanted{
        {QStringLiteral("lumora-prompt-improve"), QStringLiteral("Lumora Prompt: Improve Selected Text"),
         QStringLiteral("'/opt/it'\\''s/lumora-prompt' --improve"), QStringLiteral("<Control><Shift>i")}};

    // Both adds report no failure; the list check below shows that the second add did not append
    // the path a second time.
    EXPECT_EQ(runTask(bindings.add(wanted)), std::nullopt);
    EXPECT_EQ(runTask(bindings.add(wanted)), std::nullopt);

    const QString path = prefix + QStringLiteral("lumora-prompt-improve/");
    EXPECT_EQ(gsettings({QStringLiteral("get"), mediaKeys, QStringLiteral("custom-keybindings")}),
              QStringLiteral("['%1', '%2']").arg(own, path));
    const QString object = mediaKeys + QStringLiteral(".custom-keybinding:") + path;
    // gsettings prints the command as one quoted string; wrapping it in brackets lets
    // parseStringArray unquote it, so the command with its '\'' shell quoting is compared exactly.
    EXPECT_EQ(GsettingsCustomKeyBindings::parseStringArray(
                  QStringLiteral("[%1]").arg(gsettings({QStringLiteral("get"), object, QStringLiteral("command")}))),
              QStringList{wanted.at(0).command});
    EXPECT_EQ(gsettings({QStringLiteral("get"), object, QStringLiteral("binding")}),
              QStringLiteral("'<Control><Shift>i'"));
    EXPECT_EQ(gsettings({QStringLiteral("get"), object, QStringLiteral("name")}),
              QStringLiteral("'Lumora Prompt: Improve Selected Text'"));
}

TEST_F(GsettingsCustomKeyBindingsTest, ToolThatFailsGivesAMessageForTheUser)
{
    // A tool path that does not exist, so starting it fails and add must turn that into a message
    // naming the settings page.
    GsettingsCustomKeyBindings missing(config.filePath(QStringLiteral("no-such-gsettings")));
    const std::optional<QString> failure = runTask(
        missing.add({{QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("true"), QStringLiteral("<Alt>x")}}));
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(u"Settings › Keyboard")) << failure->toStdString();
}

} // namespace
