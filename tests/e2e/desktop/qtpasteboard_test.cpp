// The pasteboard on a real X server, against other X clients (xclip and a Qt program) that read and own the
// CLIPBOARD.
#include "platform/linux/desktop/qtpasteboard.h"
#include "platform/linux/x11/x11clipboardreader.h"
#include "qtprinters.h"
#include "runtask.h"
#include "runtime/logger.h"
#include "support/pasteboardtesting.h"
#include "xtool.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <signal.h>

// Readable failure messages: each representation's type and first bytes.
void PrintTo(const PasteboardItem &item, std::ostream *out)
{
    // Each representation is printed as type=first 40 bytes followed by the total size; the bytes
    // are printed raw, so binary data appears as it is.
    for (const auto &[type, bytes] : item.representations) {
        *out << type.toStdString() << '=' << bytes.left(40).toStdString() << " (" << bytes.size() << " bytes) ";
    }
}

namespace {

// xclip both reads the CLIPBOARD selection under a chosen target and owns it, serving the contents
// of a file.
const QString xclip = QStringLiteral("xclip");
// This is the upper bound, in seconds, on waits for this process to see a clipboard change.
constexpr double settleSeconds = 5.0;

// A non-zero exit, for example when the target is not offered, adds a failure, but whatever output
// there was is still returned.
QByteArray readAs(const QString &type)
{
    const ToolResult result = runTool(xclip, {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"), type});
    EXPECT_EQ(result.exitCode, 0) << "xclip could not read " << type.toStdString();
    return result.output;
}

QStringList targets()
{
    // The TARGETS answer lists one target name per line; SkipEmptyParts drops the trailing empty
    // entry.
    const QString listed = QString::fromUtf8(readAs(QStringLiteral("TARGETS")));
    return listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns the first match across all items, or an empty array when no item has the type; the
// emptiness check on the PNG image relies on this.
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

class QtPasteboardTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The other owner is ended first, then our own contents are cleared, and the 50 ms pump
        // lets the X server settle before the next test.
        m_owner.reset();
        m_pasteboard.clearContents();
        pump(50);
    }

    // Another client takes the clipboard; returns once this process has seen the change.
    void ownElsewhere(const QString &program, const QStringList &arguments)
    {
        // The count is read before the child starts, so a takeover that happens at once still
        // counts as a change past `before`.
        const qint64 before = m_pasteboard.changeCount();
        m_owner = std::make_unique<ChildProcess>(program, arguments);
        ASSERT_TRUE(runTask(m_pasteboard.waitForChange(before, settleSeconds))) << "the other client took nothing";
        // Once the other client has taken the clipboard, Qt must no longer report owning it.
        ASSERT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
    }

    // xclip owns the clipboard with `bytes` under `type`.
    void ownWithXclip(const QString &type, const QByteArray &bytes)
    {
        // -quiet keeps xclip in the foreground, so it owns the clipboard for as long as m_owner
        // lives.
        const QString file = writeFile(type, bytes);
        ownElsewhere(xclip, {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                             QStringLiteral("-t"), type, QStringLiteral("-i"), file});
    }

    // Ends the other owner; the clipboard is then empty.
    void endOwner()
    {
        const qint64 before = m_pasteboard.changeCount();
        // Ending the owner empties the clipboard; the wait's result is not checked, because it
        // only lets the change be seen.
        m_owner.reset();
        runTask(m_pasteboard.waitForChange(before, settleSeconds));
    }

    // Our own write, seen back from the X server.
    void put(const PasteboardContents &contents) { putAndSeeBack(m_pasteboard, contents, settleSeconds); }

    // Files go into m_dir, which is removed together with the fixture.
    QString writeFile(const QString &type, const QByteArray &bytes) { return writeTypeFile(m_dir, type, bytes); }

    QTemporaryDir m_dir;
    // Built on Qt's clipboard and on the application's own X connection.
    QtPasteboard m_pasteboard{QGuiApplication::clipboard(), x11Connection()};
    std::unique_ptr<ChildProcess> m_owner;
};

std::vector<ContentsCase> contentsCases()
{
    // custom_type has four raw bytes that include a zero byte, which is why its length is passed
    // explicitly; large_html holds 1 MiB of 'h'.
    return {
        {"text", item({{QStringLiteral("text/plain"), QByteArrayLiteral("Fix the tests, then ship \xc3\xa9")}})},
        {"html_and_text", item({{QStringLiteral("text/html"), QByteArrayLiteral("<p>Fix <b>the</b> tests</p>")},
                                {QStringLiteral("text/plain"), QByteArrayLiteral("Fix the tests")}})},
        {"png_image", item({{QStringLiteral("image/png"), pngImage()}})},
        // Large enough that both sides send it in increments.
        {"large_html", item({{QStringLiteral("text/html"), QByteArray(1024 * 1024, 'h')},
                             {QStringLiteral("text/plain"), QByteArrayLiteral("large")}})},
        {"custom_type", item({{QStringLiteral("application/x-lumora-note"), QByteArray("\x00\x01\xfe\xff", 4)},
                              {QStringLiteral("text/plain"), QByteArrayLiteral("note")}})},
    };
}

class PasteboardContentsTest : public QtPasteboardTest, public ::testing::WithParamInterface<ContentsCase>
{};

TEST_P(PasteboardContentsTest, OurContentsReadBackAndReachOtherClientsUnchanged)
{
    const PasteboardContents contents{GetParam().item};
    // put returns only once the X server shows our contents, so the reads below see them.
    put(contents);

    // The pasteboard reads back equal contents, and each type is both listed among the targets and
    // served byte for byte to xclip.
    EXPECT_EQ(runTask(m_pasteboard.readContents()), contents);
    const QStringList offered = targets();
    for (const auto &[type, bytes] : GetParam().item.representations) {
        EXPECT_TRUE(offered.contains(type)) << type.toStdString() << " not among " << offered.join(u' ').toStdString();
        EXPECT_EQ(readAs(type), bytes) << type.toStdString();
    }
}

TEST_P(PasteboardContentsTest, ContentsOfAnotherClientSurviveASnapshotAndRestore)
{
    QStringList arguments;
    for (const auto &[type, bytes] : GetParam().item.representations) {
        // The owner program takes one type=file argument per representation.
        arguments << type + QLatin1Char('=') + writeFile(type, bytes);
    }
    ownElsewhere(QStringLiteral(LUMORA_CLIPBOARD_OWNER), arguments);

    const PasteboardContents snapshot = runTask(m_pasteboard.readContents());
    // The other client's contents arrive as exactly one item.
    ASSERT_EQ(snapshot.size(), 1);
    // Every type the owner offers, and no selection-protocol targets.
    QStringList offered;
    QStringList kept;
    for (const auto &[type, bytes] : GetParam().item.representations) {
        offered << type;
    }
    for (const auto &[type, bytes] : snapshot.first().representations) {
        kept << type;
    }
    // Both lists are sorted, because the owner's target order need not match the case's order.
    offered.sort();
    kept.sort();
    EXPECT_EQ(kept, offered);
    for (const auto &[type, bytes] : GetParam().item.representations) {
        EXPECT_EQ(representation(snapshot, type), bytes) << type.toStdString();
    }

    // The owner is ended first, so the snapshot written back is served by this process alone, and
    // xclip must read the same bytes as before.
    endOwner();
    put(snapshot);
    for (const auto &[type, bytes] : GetParam().item.representations) {
        EXPECT_EQ(readAs(type), bytes) << type.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, PasteboardContentsTest, ::testing::ValuesIn(contentsCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(QtPasteboardTest, TypesWithoutBytesAreLeftOutOfTheSnapshot)
{
    const QString text = QStringLiteral("text/plain");
    const QString empty = QStringLiteral("application/x-lumora-empty");
    ownElsewhere(QStringLiteral(LUMORA_CLIPBOARD_OWNER),
                 {text + QLatin1Char('=') + writeFile(text, "kept"), empty + QLatin1Char('=') + writeFile(empty, {})});

    // Only the text form with bytes remains in the snapshot.
    EXPECT_EQ(runTask(m_pasteboard.readContents()), PasteboardContents{item({{text, QByteArrayLiteral("kept")}})});
}

TEST_F(QtPasteboardTest, AnImageFromXclipComesBackAsTheSameImage)
{
    const QByteArray png = pngImage();
    ownWithXclip(QStringLiteral("image/png"), png);

    const PasteboardContents snapshot = runTask(m_pasteboard.readContents());
    EXPECT_EQ(representation(snapshot, QStringLiteral("image/png")), png);

    endOwner();
    put(snapshot);
    const QByteArray served = readAs(QStringLiteral("image/png"));
    EXPECT_EQ(served, png);
    // The decoded images are compared as well as the bytes.
    EXPECT_EQ(QImage::fromData(served, "PNG"), QImage::fromData(png, "PNG"));
}

TEST_F(QtPasteboardTest, AnImageCopiedFromAQtProgramSurvivesInEveryImageFormat)
{
    const QByteArray png = pngImage();
    ownElsewhere(QStringLiteral(LUMORA_CLIPBOARD_OWNER),
                 {QStringLiteral("--image"), writeFile(QStringLiteral("image/png"), png)});

    const PasteboardContents snapshot = runTask(m_pasteboard.readContents());
    ASSERT_EQ(snapshot.size(), 1);
    // The owner offers the image in every encoding Qt writes; one is read, and the others are offered again.
    ASSERT_EQ(snapshot.first().representations.size(), 1);
    // representation returns an empty array when image/png is missing, so this checks both that
    // the type is present and that it has bytes.
    EXPECT_FALSE(representation(snapshot, QStringLiteral("image/png")).isEmpty());

    endOwner();
    put(snapshot);
    // Even though the snapshot held only PNG, image/bmp is offered again after the write.
    EXPECT_TRUE(targets().contains(QStringLiteral("image/bmp")));
    // Both sides are converted to ARGB32 before comparing, since decoding different encodings can
    // yield different pixel formats.
    const QImage original = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(QImage::fromData(readAs(QStringLiteral("image/png")), "PNG").convertToFormat(QImage::Format_ARGB32),
              original);
    // Qt programs read the image in its decoded form.
    const QImage decoded = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32), original);
}

TEST_F(QtPasteboardTest, TransientTextCarriesThePasswordManagerHint)
{
    struct Row
    {
        bool transient;
        bool hinted;
    };
    // Each row gives the transient flag passed to setString and whether the hint target is
    // expected.
    for (const Row row : {Row{true, true}, Row{false, false}}) {
        SCOPED_TRACE(row.transient ? "transient" : "kept");
        const qint64 before = m_pasteboard.changeCount();
        m_pasteboard.setString(QStringLiteral("improved text"), row.transient);
        ASSERT_TRUE(runTask(m_pasteboard.waitForChange(before, settleSeconds)));

        EXPECT_EQ(runTask(m_pasteboard.readString()), QStringLiteral("improved text"));
        EXPECT_EQ(readAs(QStringLiteral("UTF8_STRING")), QByteArrayLiteral("improved text"));
        // The hint type is listed only for transient text.
        EXPECT_EQ(targets().contains(QtPasteboard::passwordManagerHintType), row.hinted);
        if (row.hinted) {
            EXPECT_EQ(readAs(QtPasteboard::passwordManagerHintType), QByteArrayLiteral("secret"));
        }
    }
}

TEST_F(QtPasteboardTest, ClearedClipboardHasNoStringAndNoItems)
{
    put({item({{QStringLiteral("text/plain"), QByteArrayLiteral("something")}})});
    const qint64 before = m_pasteboard.changeCount();
    m_pasteboard.clearContents();
    EXPECT_TRUE(runTask(m_pasteboard.waitForChange(before, settleSeconds)));

    // An empty clipboard yields no string at all (nullopt), not an empty one.
    EXPECT_EQ(runTask(m_pasteboard.readString()), std::nullopt);
    EXPECT_TRUE(runTask(m_pasteboard.readContents()).isEmpty());
}

TEST_F(QtPasteboardTest, ChangeCountFollowsAnotherClientsCopy)
{
    const qint64 before = m_pasteboard.changeCount();
    ownWithXclip(QStringLiteral("UTF8_STRING"), QByteArrayLiteral("copied elsewhere"));

    // The count has already moved by the time ownWithXclip returns, because it waits for the
    // change.
    EXPECT_GT(m_pasteboard.changeCount(), before);
    EXPECT_EQ(runTask(m_pasteboard.readString()), QStringLiteral("copied elsewhere"));
    // A change that already happened completes the wait at once.
    EXPECT_TRUE(runTask(m_pasteboard.waitForChange(before, 0.0)));
}

TEST_F(QtPasteboardTest, ANewPrimarySelectionIsNoChange)
{
    const qint64 now = m_pasteboard.changeCount();
    // xclip owns PRIMARY here, not CLIPBOARD.
    ChildProcess selecting(xclip, {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("primary"),
                                   QStringLiteral("-i"), writeFile(QStringLiteral("selected"), "selected text")});
    // The test waits until Qt itself sees the new selection, so that any change it could cause
    // would already have arrived.
    ASSERT_TRUE(pumpUntil([] { return !QGuiApplication::clipboard()->text(QClipboard::Selection).isEmpty(); }));

    // The 0.2 s wait ends false and the count stays put, so PRIMARY never bumps the change count.
    EXPECT_FALSE(runTask(m_pasteboard.waitForChange(now, 0.2)));
    EXPECT_EQ(m_pasteboard.changeCount(), now);
}

TEST_F(QtPasteboardTest, WaitingWithoutAChangeEndsFalseAfterTheTimeout)
{
    const qint64 now = m_pasteboard.changeCount();
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(runTask(m_pasteboard.waitForChange(now, 0.3)));
    // The lower bound of 250 ms leaves some slack below the 300 ms timeout.
    EXPECT_GE(waited.elapsed(), 250);
    EXPECT_EQ(m_pasteboard.changeCount(), now);
}

TEST_F(QtPasteboardTest, WaitingDoesNotBlockTheEventLoop)
{
    const qint64 now = m_pasteboard.changeCount();
    bool ranMeanwhile = false;
    // The 50 ms timer can only fire inside the 300 ms wait if runTask keeps the event loop
    // turning.
    QTimer::singleShot(50, [&] { ranMeanwhile = true; });
    EXPECT_FALSE(runTask(m_pasteboard.waitForChange(now, 0.3)));
    EXPECT_TRUE(ranMeanwhile);
}

TEST_F(QtPasteboardTest, FetchesOfOurEntryAreCountedButTypeQueriesAreNot)
{
    // Transient text, so that the hint target is also offered for the next checks.
    m_pasteboard.setString(QStringLiteral("improved text"), true);
    ASSERT_TRUE(pumpUntil([] { return QGuiApplication::clipboard()->ownsClipboard(); }));
    const qint64 before = m_pasteboard.fetchCount();

    // Asking for TARGETS and reading the hint type leave the fetch count unchanged.
    targets();
    readAs(QtPasteboard::passwordManagerHintType);
    EXPECT_EQ(m_pasteboard.fetchCount(), before);
    EXPECT_FALSE(runTask(m_pasteboard.waitForFetch(before, 0.1)));

    // Reading the text itself counts as exactly one fetch.
    EXPECT_EQ(readAs(QStringLiteral("UTF8_STRING")), QByteArrayLiteral("improved text"));
    EXPECT_TRUE(runTask(m_pasteboard.waitForFetch(before, settleSeconds)));
    EXPECT_EQ(m_pasteboard.fetchCount(), before + 1);
}

// A stopped owner never answers: reading costs the snapshot bound at most, and the event loop keeps turning.
TEST_F(QtPasteboardTest, AStoppedOwnerCostsNoMoreThanTheBoundAndNeverBlocksTheLoop)
{
    const QString text = QStringLiteral("text/plain");
    ownElsewhere(QStringLiteral(LUMORA_CLIPBOARD_OWNER), {text + QLatin1Char('=') + writeFile(text, "frozen")});
    // SIGSTOP freezes the owner while it still holds the clipboard, so it never answers requests.
    ASSERT_EQ(::kill(pid_t(m_owner->processId()), SIGSTOP), 0);
    CapturedLog log;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    // The bound is converted from seconds to milliseconds.
    const qint64 boundMs = qint64(X11ClipboardReader::defaultSnapshotSeconds * 1000);

    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(runTask(m_pasteboard.readContents()).isEmpty());
    EXPECT_LT(waited.elapsed(), boundMs + 1000);
    // At least half of the 20 ms ticks that fit in the bound must have fired; with a 1000 ms bound
    // that is 25.
    EXPECT_GE(ticks, int(boundMs / 20 / 2)) << "the event loop stood still";
    EXPECT_TRUE(log.contains(u"[Clipboard] The clipboard's owner did not list its contents within 1 s"))
        << log.lines().join(u'\n').toStdString();

    waited.restart();
    EXPECT_EQ(runTask(m_pasteboard.readString()), std::nullopt);
    // Reading a string is held to the same bound.
    EXPECT_LT(waited.elapsed(), boundMs + 1000);

    ::kill(pid_t(m_owner->processId()), SIGCONT);
}

TEST_F(QtPasteboardTest, FormsLargerThanTheItemBoundAreLeftOut)
{
    const QString text = QStringLiteral("text/plain");
    const QString html = QStringLiteral("text/html");
    ownElsewhere(QStringLiteral(LUMORA_CLIPBOARD_OWNER),
                 {text + QLatin1Char('=') + writeFile(text, "short"),
                  html + QLatin1Char('=') + writeFile(html, QByteArray(512 * 1024, 'h'))});
    CapturedLog log;
    // The reader is built directly with a 64 KiB per-form bound, so the 512 KiB HTML is over it
    // and the short text is not.
    X11ClipboardReader reader(x11Connection(), X11ClipboardReader::defaultSnapshotSeconds, 64 * 1024);

    const QList<QPair<QString, QByteArray>> forms = runTask(reader.readAll());

    // Only the text form comes back, and the HTML that was left out is logged.
    EXPECT_EQ(forms, (QList<QPair<QString, QByteArray>>{{text, QByteArrayLiteral("short")}}));
    EXPECT_TRUE(log.contains(u"[Clipboard] Left out of the clipboard snapshot: text/html (larger than 64 KiB)"))
        << log.lines().join(u'\n').toStdString();
}

} // namespace
