// The software update window drawn offscreen in each phase, in a light and a dark palette. The pictures are kept
// under the build folder (artifacts/ui/update-<phase>-<palette>.png) for review.
#include "darkpalette.h"
#include "eventpump.h"
#include "quickitems.h"
#include "ui/uiengine.h"
#include "ui/updatewindow.h"
#include "updatewindowrig.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

// One phase under test: `name` becomes part of the test name and the picture's file name, `answer`
// scripts the fake transport before a check, and `title`, `buttons` and `notes` are what the drawn
// window must show.
struct PhaseCase
{
    const char *name;
    // Scripts the server's answer; null shows the window before any answer.
    std::function<void(FakeHttpTransport &)> answer;
    const char *title;
    // Matched by membership only. The left-to-right order is checked against the loop's fixed
    // order of close, retry, download, not against this list.
    QStringList buttons; // visible, left to right
    bool notes;
};

// gtest calls this to print a parameter in failure messages. Printing only the name keeps a row
// readable instead of dumping the raw bytes of the struct and its std::function.
void PrintTo(const PhaseCase &row, std::ostream *out)
{
    *out << row.name;
}

// Only the "checking" row has a null answer, so it is the one row where the test shows the window
// itself and expects the progress item instead of the symbol.
const PhaseCase phases[] = {
    {"checking", nullptr, "Checking for Updates…", {QStringLiteral("closeButton")}, false},
    {"up-to-date",
     [](FakeHttpTransport &t) { t.reply(200, R"({"version": "0.1.0", "url": "https://example.com/d"})"); },
     "You're up to date",
     {QStringLiteral("closeButton")},
     false},
    {"available",
     [](FakeHttpTransport &t) {
         t.reply(200, R"({"version": "0.2.0", "url": "https://example.com/d",
                          "notes": "Voice input.\nA faster popover.\nFixes for the history search."})");
     },
     "A new version of Lumora Prompt is available",
     {QStringLiteral("closeButton"), QStringLiteral("downloadButton")},
     true},
    {"failed",
     [](FakeHttpTransport &t) { t.fail(TransportError::Kind::CannotConnect); },
     "Update check failed",
     {QStringLiteral("closeButton"), QStringLiteral("retryButton")},
     false},
};

// Each parameter is a (phase, dark) pair. The rig base is constructed before the members, so its
// model exists when `window` is built from `ui` and that model; `ui` is declared before `window`
// for the same reason.
class UpdateWindowRenderingTest : public ::testing::TestWithParam<std::tuple<PhaseCase, bool>>,
                                  protected UpdateWindowRig
{
protected:
    // The palette is applied before the test body shows the window, so the first frame already
    // uses it.
    void SetUp() override
    {
        dark = std::get<1>(GetParam());
        QGuiApplication::setPalette(dark ? darkPalette() : QPalette());
    }
    // Puts the default palette back so a later test in the same process does not inherit the dark
    // one.
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }

    bool dark = false;
    UiEngine ui;
    UpdateWindow window{ui, model};
};

TEST_P(UpdateWindowRenderingTest, ShowsThePhaseWithItsButtonsAllNamedAndInside)
{
    const PhaseCase &row = std::get<0>(GetParam());
    // Connected before `checkForUpdates`, so a presentation request emitted during the check still
    // shows the window.
    QObject::connect(&updater, &FeedUpdater::presentationRequested, [&] { window.show(); });
    if (row.answer) {
        row.answer(transport);
        updater.checkForUpdates();
    } else {
        // The window as it opens for a check that has not answered yet.
        window.show();
    }
    // Drains the scheduler's pending work before the view is inspected, so the phase being drawn
    // is the one the row describes.
    scheduler.runPending();
    QQuickView *view = window.window();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));

    EXPECT_EQ(view->title(), QStringLiteral("Software Update"));
    QQuickItem *root = view->rootObject();
    QQuickItem *title = findQuickItem(root, QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QString::fromUtf8(row.title));
    EXPECT_EQ(findQuickItem(root, QStringLiteral("notesArea"))->isVisible(), row.notes);
    // Progress and symbol are exclusive. Progress shows only while no answer was scripted, and the
    // symbol only after one was.
    EXPECT_EQ(findQuickItem(root, QStringLiteral("progress"))->isVisible(), row.answer == nullptr);
    QQuickItem *symbol = findQuickItem(root, QStringLiteral("symbol"));
    EXPECT_EQ(symbol->isVisible(), row.answer != nullptr);
    if (symbol->isVisible()) {
        // When `known` is false, the symbol's `name` is printed so the failure says which symbol
        // was not recognised.
        EXPECT_TRUE(symbol->property("known").toBool()) << symbol->property("name").toString().toStdString();
    }

    // Scene coordinates start at the view's top left, so a button fits only if its mapped
    // rectangle lies within the view size.
    const QRectF inside(QPointF(0, 0), view->size());
    qreal previousRight = 0;
    // Visible buttons must not overlap and must run left to right. For example, if close ends at
    // x=100, a download button starting at 90 fails. Hidden buttons are skipped and leave
    // `previousRight` unchanged.
    for (const char *name : {"closeButton", "retryButton", "downloadButton"}) {
        QQuickItem *button = findQuickItem(root, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->isVisible(), row.buttons.contains(QString::fromLatin1(name))) << name;
        if (!button->isVisible()) {
            continue;
        }
        const QRectF area = button->mapRectToScene(button->boundingRect());
        EXPECT_TRUE(inside.contains(area)) << name;
        EXPECT_GE(area.left(), previousRight) << name << " is out of order";
        previousRight = area.right();
        // Each visible button must also work for assistive tools: it needs the Button role, a
        // non-empty name and a press action.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr) << name;
        EXPECT_EQ(accessible->role(), QAccessible::Button) << name;
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << name;
        ASSERT_NE(accessible->actionInterface(), nullptr) << name;
        EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << name;
    }
    if (row.notes) {
        QAccessibleInterface *notes =
            QAccessible::queryAccessibleInterface(findQuickItem(root, QStringLiteral("releaseNotes")));
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(notes->text(QAccessible::Name), QStringLiteral("Release notes"));
    }

    const QImage picture = view->grabWindow();
    ASSERT_FALSE(picture.isNull());
    // The palette reaches the window: a dark background in the dark palette, a light one otherwise.
    const int background = qGray(picture.pixel(4, 4));
    EXPECT_EQ(background < 128, dark) << background;
    // The folder comes from a compile-time macro, and mkpath creates it if missing, so the save
    // can succeed on a clean build.
    const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(
        folder + QStringLiteral("/update-%1-%2.png").arg(QString::fromLatin1(row.name), dark ? u"dark" : u"light")));
}

// gtest names allow only letters, digits and underscores, so hyphens are replaced. For example,
// "up-to-date" with the dark palette becomes "up_to_date_dark".
INSTANTIATE_TEST_SUITE_P(Phases, UpdateWindowRenderingTest,
                         ::testing::Combine(::testing::ValuesIn(phases), ::testing::Bool()), [](const auto &info) {
                             std::string name = std::get<0>(info.param).name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + (std::get<1>(info.param) ? "_dark" : "_light");
                         });

TEST(UpdateWindowTest, PressingDownloadThroughAccessibilityOpensThePageAndClosesTheWindow)
{
    UpdateWindowRig rig;
    UiEngine ui;
    UpdateWindow window(ui, rig.model);
    rig.checkWithAnswer(200, R"({"version": "0.2.0", "url": "https://example.com/lumora-0.2.0.deb"})");
    window.show();
    ASSERT_TRUE(pumpEventsUntil([&] { return window.window()->isExposed(); }));

    QQuickItem *download = findQuickItem(window.window()->rootObject(), QStringLiteral("downloadButton"));
    ASSERT_NE(download, nullptr);
    // Pressed through the accessibility action rather than a mouse click, the same path an
    // assistive tool would take.
    QAccessible::queryAccessibleInterface(download)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());

    EXPECT_TRUE(pumpEventsUntil([&] { return !window.window()->isVisible(); }));
    // Exactly one URL must be opened, the one from the scripted answer.
    EXPECT_EQ(rig.workspace.openedUrls, QList<QUrl>{QUrl(QStringLiteral("https://example.com/lumora-0.2.0.deb"))});

    // Shown again for the next check: the same window.
    QQuickView *first = window.window();
    window.show();
    // Showing again must reuse the existing QQuickView, not build a second one.
    EXPECT_EQ(window.window(), first);
    EXPECT_TRUE(first->isVisible());
}

} // namespace
