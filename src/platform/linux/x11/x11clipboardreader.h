#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// Reads what another client holds on the CLIPBOARD through X selection transfers that wait on the main loop, never
// in it: a stopped or slow owner costs at most `snapshotSeconds` per read, and the program keeps running meanwhile.
//
// Forms are named by MIME type, as Qt names them: the text forms (UTF8_STRING, STRING, text/plain...) become one
// "text/plain" in UTF-8; of an image offered in several encodings only one is read (PNG when offered); the X
// selection protocol's own targets, the X pixmap forms and Qt's alias of an image are left out.
class X11ClipboardReader
{
public:
    static constexpr double defaultSnapshotSeconds = 1.0;
    static constexpr qsizetype defaultMaxItemBytes = 64 * 1024 * 1024;

    // `connection` is the application's own X connection; null makes every read empty.
    explicit X11ClipboardReader(xcb_connection_t *connection, double snapshotSeconds = defaultSnapshotSeconds,
                                qsizetype maxItemBytes = defaultMaxItemBytes);

    // Every form the owner offers with its bytes, text first, the image last. A form that does not arrive within the
    // bound, or is larger than `maxItemBytes`, is left out and logged; so are the ones after a form that timed out.
    QCoro::Task<QList<QPair<QString, QByteArray>>> readAll();
    // The owner's text; none when there is no owner, no text form, or no answer within the bound.
    QCoro::Task<std::optional<QString>> readText();

private:
    struct Atoms
    {
        std::uint32_t clipboard = 0;
        std::uint32_t targets = 0;
        std::uint32_t incr = 0;
        std::uint32_t property = 0;
        std::uint32_t utf8String = 0;
        std::uint32_t utf8PlainText = 0;
        std::uint32_t plainText = 0;
    };

    bool hasOwner() const;
    // The text forms in the order they are asked for; STRING (Latin-1) last.
    QList<std::uint32_t> textTargets() const;

    xcb_connection_t *m_connection;
    double m_snapshotSeconds;
    qsizetype m_maxItemBytes;
    Atoms m_atoms;
};
