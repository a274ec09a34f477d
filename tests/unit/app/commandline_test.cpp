#include "app/commandline.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineTest, OnlyVersionAndHelpAnswerInsteadOfAStart)
{
    struct Row
    {
        QStringList arguments;
        std::optional<QString> startsWith;
    };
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
        ASSERT_EQ(answer.has_value(), row.startsWith.has_value());
        if (answer) {
            EXPECT_TRUE(answer->startsWith(*row.startsWith)) << answer->toStdString();
        }
    }
}

} // namespace
