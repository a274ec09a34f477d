// The layout a virtual keyboard compiles when the compositor announces none: the XKB_DEFAULT_* variables win, then
// the system's keyboard configuration file (shell assignments, quoted or not), then "us".
#include "platform/linux/wayland/keyboardlayoutnames.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One case: environment assignments as NAME=value strings, the configuration file's bytes and the
// names expected back.
struct Row
{
    const char *name;
    QStringList environment;
    QByteArray file; // empty: no file
    // Filled in the order model, layout, variant, options, matching the checks below.
    KeyboardLayoutNames expected;
};

TEST(KeyboardLayoutNamesTest, TakesTheNamesFromTheFirstSourceThatNamesALayout)
{
    // Traces: XKB_DEFAULT_LAYOUT present means all names come from variables, even with the file
    // naming fr; a variant without a layout leaves the file's gb in charge and drops dvorak; an
    // empty XKBLAYOUT falls to "us" and drops the file's intl too.
    const Row rows[] = {
        {"variables over the file",
         {QStringLiteral("XKB_DEFAULT_LAYOUT=de"), QStringLiteral("XKB_DEFAULT_VARIANT=nodeadkeys"),
          QStringLiteral("XKB_DEFAULT_OPTIONS=caps:escape")},
         "XKBLAYOUT=\"fr\"\n",
         {{}, QStringLiteral("de"), QStringLiteral("nodeadkeys"), QStringLiteral("caps:escape")}},
        {"the file's quoted and bare values, comments skipped",
         {},
         "# KEYBOARD CONFIGURATION FILE\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"us,ru\"\nXKBVARIANT=','\n"
         "XKBOPTIONS=grp:alt_shift_toggle\n\nBACKSPACE=\"guess\"\n",
         {QStringLiteral("pc105"), QStringLiteral("us,ru"), QStringLiteral(","),
          QStringLiteral("grp:alt_shift_toggle")}},
        {"variables without a layout leave the file in charge",
         {QStringLiteral("XKB_DEFAULT_VARIANT=dvorak")},
         "XKBLAYOUT=gb\n",
         {{}, QStringLiteral("gb"), {}, {}}},
        {"a file with an empty layout",
         {},
         "XKBLAYOUT=\"\"\nXKBVARIANT=\"intl\"\n",
         {{}, QStringLiteral("us"), {}, {}}},
        {"no file", {}, {}, {{}, QStringLiteral("us"), {}, {}}},
    };
    for (const Row &row : rows) {
        // A fresh directory for each row, so no file from an earlier row remains at path when a
        // row writes none.
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("keyboard"));
        if (!row.file.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.file);
        }
        // Starts empty, so the test process's own XKB variables never reach configured().
        QProcessEnvironment environment;
        for (const QString &assignment : row.environment) {
            // section splits at the first '=' only: the name before it, everything after it as the
            // value.
            environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        }
        const KeyboardLayoutNames names = KeyboardLayoutNames::configured(environment, path);
        EXPECT_EQ(names.model, row.expected.model) << row.name;
        EXPECT_EQ(names.layout, row.expected.layout) << row.name;
        EXPECT_EQ(names.variant, row.expected.variant) << row.name;
        EXPECT_EQ(names.options, row.expected.options) << row.name;
    }
}

} // namespace
