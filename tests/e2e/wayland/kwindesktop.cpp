/*
 * Drives KWin over the session D-Bus for the Wayland tests. One function writes desktop entries
 * that let an executable use restricted interfaces. Another follows the active window: a KWin
 * script calls back into an exported ActivationListener on each activation. A third captures a
 * screen area through KWin's screenshot service, which writes pixels into a pipe. The listener is
 * set up lazily on the first kwinActiveWindowCaption call and is kept for the whole process.
 */
#include "kwindesktop.h"

#include "programharness.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin");
// Must match the service and interface named in activationScript and in Q_CLASSINFO, or the
// script's callDBus never reaches the listener.
const QString activationsService = QStringLiteral("org.lumora.tests.KWinActivations");

// Receives the activations that the test's KWin script reports (see kwinActiveWindowCaption()).
class ActivationListener : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.lumora.tests.KWinActivations")

public:
    // Becomes true on the script's first report, even when that report carries an empty caption,
    // which means no active window.
    bool reported = false;
    QString caption;

public Q_SLOTS:
    void activated(const QString &activeCaption)
    {
        reported = true;
        caption = activeCaption;
    }
};

// Reports the caption of every window KWin activates, and of the active one at the start, to the listener.
constexpr char activationScript[] = R"(
function report(client) {
    callDBus("org.lumora.tests.KWinActivations", "/", "org.lumora.tests.KWinActivations", "activated",
             client ? client.caption : "");
}
workspace.clientActivated.connect(report);
report(workspace.activeClient);
)";

// Loads the activation script into KWin once; null, after a test failure, when KWin did not take it.
ActivationListener *startListening()
{
    static ActivationListener *listener = nullptr;
    static bool tried = false;
    // A failed setup is not retried: later calls return the null listener without adding another
    // failure.
    if (tried) {
        return listener;
    }
    tried = true;
    // Static so the script file outlives this call.
    static QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("activations.js"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly) || script.write(activationScript) < 0) {
        ADD_FAILURE() << "could not write the activation script";
        return nullptr;
    }
    script.close();
    auto *receiver = new ActivationListener;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/"), receiver, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(activationsService)) {
        ADD_FAILURE() << "could not listen for KWin's activations on the session bus";
        return nullptr;
    }
    // loadScript registers the file under a plugin name; the separate start call below is what
    // runs loaded scripts.
    QDBusMessage load =
        QDBusMessage::createMethodCall(kwinService, QStringLiteral("/Scripting"),
                                       QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("loadScript"))
        << path << QStringLiteral("lumora-test-activations");
    const QDBusMessage loaded = bus.call(load);
    const QDBusMessage started = bus.call(QDBusMessage::createMethodCall(
        kwinService, QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("start")));
    // The script reports the active client as soon as it runs, so waiting up to 5 s for that first
    // report shows it is live.
    if (loaded.type() == QDBusMessage::ErrorMessage || started.type() == QDBusMessage::ErrorMessage ||
        !waitUntil([receiver] { return receiver->reported; }, 5000)) {
        ADD_FAILURE() << "KWin did not run the activation script: " << loaded.errorMessage().toStdString() << " "
                      << started.errorMessage().toStdString();
        return nullptr;
    }
    listener = receiver;
    return listener;
}

// All of what `file` delivers until its writer closes it, for at most `milliseconds`; none on a timeout.
std::optional<QByteArray> readToEnd(int file, int milliseconds)
{
    QByteArray bytes;
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        pollfd readable{file, POLLIN, 0};
        // A timeout or interrupted poll just loops, and the deadline is checked again.
        if (poll(&readable, 1, static_cast<int>(deadline.remainingTime())) <= 0) {
            continue;
        }
        char chunk[65536];
        const ssize_t count = read(file, chunk, sizeof chunk);
        // End of file: every writing end is closed, so the bytes are complete.
        if (count == 0) {
            return bytes;
        }
        if (count < 0) {
            return std::nullopt;
        }
        bytes.append(chunk, count);
    }
    // The deadline ran out before end of file; any partial bytes are dropped.
    return std::nullopt;
}

} // namespace

bool grantKWinInterfaces(const QString &entryName, const QString &executable, const QString &interfaces)
{
    const QString applications =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QFile entry(applications + QLatin1Char('/') + entryName + QStringLiteral(".desktop"));
    // WriteOnly truncates, so an existing entry of the same name is replaced.
    if (!QDir().mkpath(applications) || !entry.open(QIODevice::WriteOnly)) {
        return false;
    }
    // For ("x", "/bin/y", "org_kde_kwin_fake_input") this writes Name=x, Exec=/bin/y and
    // X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nNoDisplay=true\n"
                                        "X-KDE-Wayland-Interfaces=%3\n")
                             .arg(entryName, executable, interfaces);
    // The text is never empty, so writing zero or fewer bytes counts as failure.
    return entry.write(text.toUtf8()) > 0;
}

std::optional<QString> kwinActiveWindowCaption()
{
    ActivationListener *listener = startListening();
    if (listener == nullptr) {
        return std::nullopt;
    }
    pump(20);
    // An empty caption, which the script sends for no active client, becomes none.
    return listener->caption.isEmpty() ? std::nullopt : std::optional(listener->caption);
}

std::optional<QImage> kwinScreenPicture(QRect area, QString *why)
{
    int ends[2];
    // O_CLOEXEC keeps both ends out of any child processes this test starts.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        *why = QStringLiteral("no pipe");
        return std::nullopt;
    }
    // The message holds a copy of the pipe's writing end: it goes before the reading, or the pipe never ends.
    const QDBusReply<QVariantMap> reply = [&] {
        QDBusMessage capture =
            QDBusMessage::createMethodCall(kwinService, QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                           QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"))
            << area.x() << area.y() << static_cast<uint>(area.width()) << static_cast<uint>(area.height())
            << QVariantMap() << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
        return QDBusReply<QVariantMap>(QDBusConnection::sessionBus().call(capture, QDBus::Block, 5000));
    }();
    // This process's writing end must close before reading; otherwise read never sees end of file.
    close(ends[1]);
    // Reads only when KWin accepted the call; otherwise nothing writes to the pipe and the read
    // would only wait out its timeout.
    const std::optional<QByteArray> bytes = reply.isValid() ? readToEnd(ends[0], 5000) : std::nullopt;
    // The reading end is closed on every path before returning.
    close(ends[0]);
    if (!reply.isValid()) {
        *why = QStringLiteral("KWin's screenshot service refused: ") + reply.error().message();
        return std::nullopt;
    }
    const QVariantMap results = reply.value();
    const int width = results.value(QStringLiteral("width")).toInt();
    const int height = results.value(QStringLiteral("height")).toInt();
    const int stride = results.value(QStringLiteral("stride")).toInt();
    // KWin's format number is used directly as a QImage::Format value.
    const auto format = static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
    // The pipe must hold at least stride × height bytes: a stride of 1200 and a height of 60 need
    // 72000.
    if (!bytes || bytes->size() < qsizetype(stride) * height || width <= 0) {
        *why = QStringLiteral("KWin's screenshot service sent no picture");
        return std::nullopt;
    }
    // copy() detaches the image from the bytes buffer, which is freed when this function returns.
    return QImage(reinterpret_cast<const uchar *>(bytes->constData()), width, height, stride, format).copy();
}

#include "kwindesktop.moc"
