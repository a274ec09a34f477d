// The accessibility bus beside a main loop that runs GLib's default context, as a plain QCoreApplication does: the
// reader must leave the bus alone, since libatspi's connections would be dispatched by two threads. And the choice
// of main loop leaves no trace in the environment of the programs we start.
#include "platform/linux/atspi/atspiselectionreader.h"
#include "platform/linux/atspi/mainloopwithoutglib.h"
#include "support/runtask.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(AtspiBesideAGlibMainLoop, ReadsNothingAndSaysWhy)
{
    ASSERT_TRUE(MainLoopWithoutGlib::mainLoopRunsGlib());
    AtspiSelectionReader reader;
    reader.connectInBackground();

    const SelectionRead read = runTask(reader.read(std::nullopt));

    EXPECT_EQ(read.outcome, SelectionRead::Outcome::NoFocusedElement);
    EXPECT_EQ(read.errorValue, QStringLiteral("accessibility bus not used beside a GLib main loop"));
}

struct EnvironmentRow
{
    const char *name;
    std::optional<QByteArray> before;
};

class MainLoopWithoutGlibEnvironment : public ::testing::TestWithParam<EnvironmentRow>
{};

TEST_P(MainLoopWithoutGlibEnvironment, IsPutBackAfterwards)
{
    const EnvironmentRow &row = GetParam();
    if (row.before) {
        qputenv("QT_NO_GLIB", *row.before);
    } else {
        qunsetenv("QT_NO_GLIB");
    }
    {
        const MainLoopWithoutGlib withoutGlib;
        EXPECT_EQ(qgetenv("QT_NO_GLIB"), QByteArray("1"));
    }
    EXPECT_EQ(qEnvironmentVariableIsSet("QT_NO_GLIB"), row.before.has_value());
    EXPECT_EQ(qgetenv("QT_NO_GLIB"), row.before.value_or(QByteArray()));
    qunsetenv("QT_NO_GLIB");
}

INSTANTIATE_TEST_SUITE_P(Linux, MainLoopWithoutGlibEnvironment,
                         ::testing::Values(EnvironmentRow{"Unset", std::nullopt},
                                           EnvironmentRow{"SetByTheUser", QByteArray("0")}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

// A plain QCoreApplication: GLib's event dispatcher, as Qt picks it by default.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
