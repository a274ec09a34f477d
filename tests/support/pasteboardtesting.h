#pragma once

#include "platform/pasteboard.h"
#include "support/runtask.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>

// Helpers of the clipboard tests on every platform.

// Puts `contents` on `pasteboard` and waits up to `seconds` until the pasteboard sees its own entry come back from
// the display server.
inline void putAndSeeBack(Pasteboard &pasteboard, const PasteboardContents &contents, double seconds)
{
    const qint64 before = pasteboard.changeCount();
    pasteboard.setContents(contents);
    ASSERT_TRUE(runTask(pasteboard.waitForChange(before, seconds)));
}

// A file in `directory` named after the MIME type `type` and holding `bytes`: what a command-line clipboard owner
// of the tests offers.
inline QString writeTypeFile(const QTemporaryDir &directory, QString type, const QByteArray &bytes)
{
    QFile file(directory.filePath(type.replace(QLatin1Char('/'), QLatin1Char('_'))));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// A pasteboard item of the given representations.
inline PasteboardItem item(std::initializer_list<QPair<QString, QByteArray>> representations)
{
    return PasteboardItem{.representations = QList<QPair<QString, QByteArray>>(representations)};
}

// One row of the tables of contents that go round the clipboard.
struct ContentsCase
{
    const char *name;
    PasteboardItem item;
};

inline void PrintTo(const ContentsCase &row, std::ostream *out)
{
    *out << row.name;
}
