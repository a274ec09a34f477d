// The clipboard through data-control on a headless sway, against other Wayland clients: wl-clipboard's wl-copy and
// wl-paste, and a second connection of this process (another client to the compositor) that offers several types.
#include "platform/linux/wayland/waylandconnection.h"
#include "platform/linux/wayland/waylanddatacontrol.h"
#include "platform/linux/wayland/waylandpasteboard.h"
#include "runtime/logger.h"
#include "support/pasteboardtesting.h"
#include "support/runtask.h"
#include "xtool.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <signal.h>

// Readable failure messages: each representation's type and first bytes.
void PrintTo(const PasteboardItem &item, std::ostream *out)
{
    for (const auto &[type, bytes] : item.representations) {
        *out << type.toStdString() << '=' << bytes.left(40).toStdString() << " (" << bytes.size() << " bytes) ";
    }
}

namespace {

using Representations = QList<WaylandDataControl::Representation>;

// Upper bound in seconds for every wait on the compositor here: a change or fetch seen by
// `waitForChange` or `waitForFetch`, and `putAndSeeBack`.
constexpr double settleSeconds = 5.0;
const QString textType = QStringLiteral("text/plain");
const QString pngType = QStringLiteral("image/png");

// Reads through wl-paste, a separate client, with `--no-newline` so the bytes compare exactly; a
// failed read only records a non-fatal failure and still returns whatever wl-paste printed.
QByteArray pasted(const QString &type)
{
    const ToolResult result =
        runTool(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"), type});
    EXPECT_EQ(result.exitCode, 0) << "wl-paste could not read " << type.toStdString();
    return result.output;
}

QStringList offeredTypes()
{
    // One type per line; `SkipEmptyParts` turns an empty clipboard into an empty list, which the
    // clearing test compares against.
    const ToolResult result = runTool(QStringLiteral("wl-paste"), {QStringLiteral("--list-types")});
    return QString::fromUtf8(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Bytes of the first item that offers `type`, or an empty array when none does, so a missing type
// fails against any non-empty expectation.
QByteArray representation(const PasteboardContents &contents, const QString &type)
{
    for (const PasteboardItem &each : contents) {
        for (const auto &[name, bytes] : each.representations) {
            if (name == type) {
                return bytes;
            }
        }
    }
    return {};
}

QStringList sortedTypes(const PasteboardItem &item)
{
    // Sorted so that comparisons ignore the order in which an owner lists its types.
    QStringList types;
    for (const auto &[type, bytes] : item.representations) {
        types << type;
    }
    types.sort();
    return types;
}

// A compositor connection of its own: to the compositor, another client.
struct OtherClient
{
    // Declared before `dataControl`, which is built from `*connection`; swapping the two would
    // build it from an unopened connection. The empty second argument gives this client no hint
    // type, unlike the fixture's own data control.
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::open();
    WaylandDataControl dataControl{*connection, {}};
};

class WaylandPasteboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_connection) << "no compositor at WAYLAND_DISPLAY";
        ASSERT_TRUE(m_dataControl.isAvailable()) << "the compositor offers no data-control";
        // A round trip first, so events the compositor has already sent reach this connection
        // before a test reads its counts.
        ASSERT_TRUE(m_connection->roundtrip());
    }

    // Another client takes the clipboard; returns once this process has seen the change.
    void ownElsewhere(const QString &program, const QStringList &arguments)
    {
        // Taken before the owner starts, so the owner's change is the one `waitForChange` sees.
        const qint64 before = m_pasteboard.changeCount();
        m_owner = std::make_unique<ChildProcess>(program, arguments);
        ASSERT_TRUE(runTask(m_pasteboard.waitForChange(before, settleSeconds))) << "the other client took nothing";
        // Confirms the change came from the other client and not from this process's own
        // selection.
        ASSERT_FALSE(m_dataControl.ownsSelection(WaylandDataControl::Selection::Clipboard));
    }

    // wl-copy holds `bytes` under `type` in the foreground, so that its process id is the owner's.
    void ownWithWlCopy(const QString &type, const QByteArray &bytes)
    {
        // `exec` replaces the shell with wl-copy, so `processId()` is wl-copy's own and the stall
        // test can stop it; type and file path arrive as `$0` and `$1` instead of being spliced
        // into the script.
        ownElsewhere(QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("exec wl-copy --foreground --type \"$0\" <\"$1\""), type,
                      writeFile(type, bytes)});
    }

    void endOwner()
    {
        // Ending either owner changes the selection; the wait's result is ignored, so a test
        // continues after `settleSeconds` even when nothing changed.
        const qint64 before = m_pasteboard.changeCount();
        m_owner.reset();
        m_other.reset();
        runTask(m_pasteboard.waitForChange(before, settleSeconds));
    }

    // Our own entry, seen back from the compositor.
    void put(const PasteboardContents &contents) { putAndSeeBack(m_pasteboard, contents, settleSeconds); }

    QString writeFile(const QString &type, const QByteArray &bytes) { return writeTypeFile(m_dir, type, bytes); }

    QTemporaryDir m_dir;
    std::unique_ptr<WaylandConnection> m_connection = WaylandConnection::open();
    // Built from `m_connection` and in turn used by `m_pasteboard`, so these three must keep this
    // declaration order. Only this data control is given the password-manager hint type.
    WaylandDataControl m_dataControl{*m_connection, WaylandPasteboard::passwordManagerHintType};
    WaylandPasteboard m_pasteboard{m_dataControl};
    // Declared after the pasteboard, so a still-running owner is destroyed before it.
    std::unique_ptr<ChildProcess> m_owner;
    std::unique_ptr<OtherClient> m_other;
};

std::vector<ContentsCase> contentsCases()
{
    return {
        {"text", item({{textType, QByteArrayLiteral("Fix the tests, then ship \xc3\xa9")}})},
        {"html_and_text", item({{QStringLiteral("text/html"), QByteArrayLiteral("<p>Fix <b>the</b> tests</p>")},
                                {textType, QByteArrayLiteral("Fix the tests")}})},
        {"text_and_png_image", item({{textType, QByteArrayLiteral("a picture")}, {pngType, pngImage()}})},
        // Several times a pipe's buffer: both sides wait for each other on the main loop.
        {"large_html", item({{QStringLiteral("text/html"), QByteArray(3 * 1024 * 1024, 'h')},
                             {textType, QByteArrayLiteral("large")}})},
        {"custom_type", item({{QStringLiteral("application/x-lumora-note"), QByteArray("\x00\x01\xfe\xff", 4)},
                              {textType, QByteArrayLiteral("note")}})},
    };
}

class WaylandPasteboardContentsTest : public WaylandPasteboardTest, public ::testing::WithParamInterface<ContentsCase>
{};

TEST_P(WaylandPasteboardContentsTest, OurContentsReadBackAndReachOtherClientsUnchanged)
{
    const PasteboardContents contents{GetParam().item};
    put(contents);

    // Read back from the compositor, our entry must equal what was put, item for item.
    EXPECT_EQ(runTask(m_pasteboard.readContents()), contents);
    const QStringList offered = offeredTypes();
    for (const auto &[type, bytes] : GetParam().item.representations) {
        EXPECT_TRUE(offered.contains(type)) << type.toStdString() << " not among " << offered.join(u' ').toStdString();
        EXPECT_EQ(pasted(type), bytes) << type.toStdString();
    }
}

TEST_P(WaylandPasteboardContentsTest, ContentsOfAnotherClientSurviveASnapshotAndRestore)
{
    // Counted before the other client exists, so its `setSelection` is the change awaited below.
    const qint64 before = m_pasteboard.changeCount();
    m_other = std::make_unique<OtherClient>();
    m_other->dataControl.setSelection(WaylandDataControl::Selection::Clipboard, GetParam().item.representations);
    ASSERT_TRUE(runTask(m_pasteboard.waitForChange(before, settleSeconds)));

    const PasteboardContents snapshot = runTask(m_pasteboard.readContents());
    // The other client offers one set of representations, which the snapshot must hold as exactly
    // one item.
    ASSERT_EQ(snapshot.size(), 1);
    // Every type the owner offers once: its text under one name, whatever names it offers it under.
    EXPECT_EQ(sortedTypes(snapshot.first()), sortedTypes(GetParam().item));
    for (const auto &[type, bytes] : GetParam().item.representations) {
        EXPECT_EQ(representation(snapshot, type), bytes) << type.toStdString();
    }

    // The owner must be gone before `put`, so that the pasted bytes below can only come from the
    // restored snapshot.
    endOwner();
    put(snapshot);
    for (const auto &[type, bytes] : GetParam().item.representations) {
        EXPECT_EQ(pasted(type), bytes) << type.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, WaylandPasteboardContentsTest, ::testing::ValuesIn(contentsCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WaylandPasteboardTest, TextAndAnImageFromWlCopyComeBackByteForByte)
{
    struct Row
    {
        QString type;
        QByteArray bytes;
    };
    for (const Row &row :
         {Row{textType, QByteArrayLiteral("copied in a terminal \xe2\x9c\x93")}, Row{pngType, pngImage()}}) {
        // Marks each failure with the row's type, since both rows run in the same test.
        SCOPED_TRACE(row.type.toStdString());
        ownWithWlCopy(row.type, row.bytes);

        const PasteboardContents snapshot = runTask(m_pasteboard.readContents());
        EXPECT_EQ(snapshot, PasteboardContents{item({{row.type, row.bytes}})});
        if (row.type == textType) {
            // Only the text row checks `readString`; the PNG row has no text to decode.
            EXPECT_EQ(runTask(m_pasteboard.readString()), QString::fromUtf8(row.bytes));
        }

        endOwner();
        put(snapshot);
        EXPECT_EQ(pasted(row.type), row.bytes);
    }
}

TEST_F(WaylandPasteboardTest, FetchesCountReadsOfOurDataNotListingsNorTheClipboardManagersHint)
{
    // Transient text, so the hint type is offered too; `waitForChange(0, …)` waits from a count of
    // zero.
    m_pasteboard.setString(QStringLiteral("improved text"), true);
    ASSERT_TRUE(runTask(m_pasteboard.waitForChange(0, settleSeconds)));
    const qint64 before = m_pasteboard.fetchCount();

    // Neither listing the types nor reading the hint type may count as a fetch of our data.
    offeredTypes();
    pasted(WaylandPasteboard::passwordManagerHintType);
    // Whatever the compositor passed on from those reads has arrived once this round trip is done.
    ASSERT_TRUE(m_connection->roundtrip());
    EXPECT_EQ(m_pasteboard.fetchCount(), before);

    EXPECT_EQ(pasted(textType), QByteArrayLiteral("improved text"));
    // Reading the text is the one read that counts: the count moves from `before` to `before + 1`.
    EXPECT_TRUE(runTask(m_pasteboard.waitForFetch(before, settleSeconds)));
    EXPECT_EQ(m_pasteboard.fetchCount(), before + 1);
}

TEST_F(WaylandPasteboardTest, TransientTextCarriesThePasswordManagerHint)
{
    struct Row
    {
        bool transient;
        bool hinted;
    };
    // Transient text must offer the hint type and kept text must not; both offer the text itself.
    for (const Row row : {Row{true, true}, Row{false, false}}) {
        SCOPED_TRACE(row.transient ? "transient" : "kept");
        const qint64 before = m_pasteboard.changeCount();
        m_pasteboard.setString(QStringLiteral("improved text"), row.transient);
        ASSERT_TRUE(runTask(m_pasteboard.waitForChange(before, settleSeconds)));

        EXPECT_EQ(offeredTypes().contains(WaylandPasteboard::passwordManagerHintType), row.hinted);
        if (row.hinted) {
            // The hint type's bytes are the fixed `passwordManagerHintSecret`, as read by another
            // client.
            EXPECT_EQ(pasted(WaylandPasteboard::passwordManagerHintType), WaylandPasteboard::passwordManagerHintSecret);
        }
        EXPECT_EQ(pasted(textType), QByteArrayLiteral("improved text"));
    }
}

TEST_F(WaylandPasteboardTest, AnOwnerThatNeverAnswersIsLeftOutWithinTheBoundWhileTheLoopRuns)
{
    const QByteArray secret = QByteArrayLiteral("held by a stopped owner");
    ownWithWlCopy(textType, secret);
    // Stopped, wl-copy still owns the selection but never answers a read, so every read must run
    // into the time bound.
    ASSERT_EQ(::kill(pid_t(m_owner->processId()), SIGSTOP), 0);
    CapturedLog log;
    int ticks = 0;
    // Ticks every 10 ms; a non-zero count afterwards shows the event loop kept running while the
    // reads waited.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    // A 0.3 s bound, which is what the expected log line reports.
    WaylandPasteboard bounded(m_dataControl, 0.3);

    // The only representation times out, so the snapshot is empty and `readString` gives nothing
    // rather than blocking.
    EXPECT_EQ(runTask(bounded.readContents()), PasteboardContents{});
    EXPECT_EQ(runTask(bounded.readString()), std::nullopt);

    EXPECT_GT(ticks, 0) << "the main loop stood still while the owner was silent";
    EXPECT_TRUE(log.contains(u"Left out of the clipboard snapshot: text/plain (no answer within 0.3 s)"))
        << log.lines().join(u'\n').toStdString();
    // The held text must never appear in the log, even though it names the type left out.
    EXPECT_FALSE(log.contains(QString::fromUtf8(secret)));
    ::kill(pid_t(m_owner->processId()), SIGCONT);
}

TEST_F(WaylandPasteboardTest, ClearingEmptiesTheClipboardForEveryone)
{
    m_pasteboard.setString(QStringLiteral("short-lived"), false);
    ASSERT_TRUE(runTask(m_pasteboard.waitForChange(0, settleSeconds)));
    const qint64 before = m_pasteboard.changeCount();

    // After clearing, the next change must leave both our snapshot and wl-paste's listing empty.
    m_pasteboard.clearContents();

    ASSERT_TRUE(runTask(m_pasteboard.waitForChange(before, settleSeconds)));
    EXPECT_EQ(runTask(m_pasteboard.readContents()), PasteboardContents{});
    EXPECT_EQ(offeredTypes(), QStringList{});
}

} // namespace
