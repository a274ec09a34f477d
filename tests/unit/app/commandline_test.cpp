/*
 * Tests the command-line helpers. answerFor decides whether the arguments ask for a printed
 * answer, either the version or the usage text, instead of a start. shortcutFor maps an action
 * argument to the shortcut name whose action runs. The rows pass argument lists without a program
 * name and pin down which arguments each helper ignores.
 */
#include "app/commandline.h"
#include "app/hotkeymanager.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineTest, OnlyVersionAndHelpAnswerInsteadOfAStart)
{
    struct Row
    {
        QStringList arguments;
        std::optional<QString> startsWith;
    };
    // A link or Qt's own options yield no answer. --version answers with the name and the given
    // version followed by a newline, and --help or -h yields the usage text, even when it comes
    // after a link.
    const Row rows[] = {
        {{}, std::nullopt},
        {{QStringLiteral("wordloom://auth/callback?code=1")}, std::nullopt},
        // Qt's own options reach QApplication untouched.
        {{QStringLiteral("-platform"), QStringLiteral("xcb")}, std::nullopt},
        {{QStringLiteral("--version")}, QStringLiteral("Lumora Prompt 1.2.3\n")},
        {{QStringLiteral("wordloom://x"), QStringLiteral("--help")}, QStringLiteral("usage: lumora-prompt")},
        {{QStringLiteral("-h")}, QStringLiteral("usage: lumora-prompt")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        const std::optional<QString> answer = CommandLine::answerFor(row.arguments, QStringLiteral("1.2.3"));
        // Presence is compared first so the dereference below never reads an empty optional.
        ASSERT_EQ(answer.has_value(), row.startsWith.has_value());
        if (answer) {
            EXPECT_TRUE(answer->startsWith(*row.startsWith)) << answer->toStdString();
        }
    }
}

TEST(CommandLineTest, ActionArgumentsNameTheShortcutWhoseActionRuns)
{
    struct Row
    {
        QStringList arguments;
        std::optional<QString> shortcut;
    };
    const Row rows[] = {
        {{}, std::nullopt},
        {{QStringLiteral("--improve")}, HotKeyManager::improveText},
        {{QStringLiteral("--voice")}, HotKeyManager::voiceInput},
        // The first action named counts; links and Qt's options around it do not matter.
        {{QStringLiteral("wordloom://x"), QStringLiteral("--voice"), QStringLiteral("--improve")},
         HotKeyManager::voiceInput},
        {{QStringLiteral("-platform"), QStringLiteral("wayland"), QStringLiteral("--improve")},
         HotKeyManager::improveText},
        // Only the exact words: no abbreviations, no single dash, no letter case of their own.
        {{QStringLiteral("--improv"), QStringLiteral("-improve"), QStringLiteral("--Voice")}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        EXPECT_EQ(CommandLine::shortcutFor(row.arguments), row.shortcut);
        // An action is a start, not a question answered in its place.
        EXPECT_FALSE(CommandLine::answerFor(row.arguments, QStringLiteral("1.2.3")).has_value());
    }
}

TEST(CommandLineTest, HelpNamesTheActions)
{
    // value_or turns a missing answer into an empty string, so the checks below fail instead of
    // crashing.
    const QString help = CommandLine::answerFor({QStringLiteral("--help")}, QStringLiteral("1")).value_or(QString());
    EXPECT_TRUE(help.contains(u"--improve")) << help.toStdString();
    EXPECT_TRUE(help.contains(u"--voice")) << help.toStdString();
}

} // namespace
