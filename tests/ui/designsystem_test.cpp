// The component gallery (tests/ui/qml/Gallery.qml) drawn offscreen in the light and the dark palette: the
// components' sizes, texts and states, what clicks and accessibility presses do, the symbol table and the type
// scale. The pictures are kept under the build folder (artifacts/ui/gallery-<theme>.png) for review.
#include "app/shellactions.h"
#include "darkpalette.h"
#include "eventpump.h"
#include "quickitems.h"
#include "ui/models/shellviewmodel.h"
#include "ui/uiengine.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The shell as the settings button sees it: counts the requests, noting what the view had recorded before each.
class RecordingShell : public ShellActions
{
public:
    // Called after each request is counted, so a test can take a snapshot of the view's state at
    // that moment.
    std::function<void()> onShow;
    int shown = 0;

    void showSettingsWindow() override
    {
        ++shown;
        if (onShow) {
            onShow();
        }
    }
};

// Loads the gallery into a visible view, with the shell view model provided as "Shell" before the
// source is set.
class DesignSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ui.provide("Shell", &m_shellView);
        m_view = std::make_unique<QQuickView>(m_ui.engine(), nullptr);
        // The window takes the gallery's size, so the whole gallery is laid out and included in
        // the grab.
        m_view->setResizeMode(QQuickView::SizeViewToRootObject);
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(LUMORA_GALLERY_QML)));
        ASSERT_EQ(m_view->status(), QQuickView::Ready) << errors().toStdString();
        m_view->show();
        ASSERT_TRUE(pumpEventsUntil([&] { return m_view->isExposed(); }));
    }

    // Several tests change the application palette; this puts the default back.
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }

    QString errors() const
    {
        QStringList lines;
        for (const QQmlError &error : m_view->errors()) {
            lines.append(error.toString());
        }
        return lines.join(QLatin1Char('\n'));
    }

    // Searches from the gallery root and records a failure if the name is missing.
    QQuickItem *item(const QString &name) const
    {
        QQuickItem *found = findQuickItem(m_view->rootObject(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Searches only inside the named owner. A missing owner gives nullptr without a second
    // failure, since item() has already recorded one.
    QQuickItem *part(const QString &name, const char *child) const
    {
        QQuickItem *owner = item(name);
        return owner != nullptr ? findQuickItem(owner, QString::fromLatin1(child)) : nullptr;
    }

    // The gallery root's record of activated components, by name. Tests compare its size or its
    // counts before and after an action.
    QStringList pressed() const { return m_view->rootObject()->property("pressed").toStringList(); }

    void click(QQuickItem *target)
    {
        // The item's centre in scene coordinates, rounded to a whole pixel for the mouse click.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
        // Lets the click's handlers run before the caller checks anything.
        QCoreApplication::processEvents();
    }

    // What an assistive technology's "Press" does.
    static void pressThroughAccessibility(QQuickItem *target)
    {
        // An ASSERT here only leaves this helper; the calling test carries on.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(target);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // A singleton of the module as the gallery sees it: "colors" or "symbols".
    QObject *designObject(const char *singleton) const
    {
        // The gallery root exposes each singleton as a property of its own.
        auto *object = m_view->rootObject()->property(singleton).value<QObject *>();
        EXPECT_NE(object, nullptr) << singleton;
        return object;
    }

    QColor designColor(const char *name) const { return designObject("colors")->property(name).value<QColor>(); }

    void saveArtifact(const QString &theme)
    {
        const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(m_view->grabWindow().save(folder + QStringLiteral("/gallery-%1.png").arg(theme)));
    }

    RecordingShell m_shell;
    // Built after m_shell, which it takes. The view is declared last, after the engine it uses,
    // and so is destroyed first.
    ShellViewModel m_shellView{m_shell};
    UiEngine m_ui;
    std::unique_ptr<QQuickView> m_view;
};

TEST_F(DesignSystemTest, ButtonSizesSetHeightPaddingAndTitleFont)
{
    struct Row
    {
        const char *size;
        qreal height;
        qreal padding;
        int titlePoints;
    };
    for (const char *variant : {"primary", "secondary", "ghost", "destructive"}) {
        // Four variants × three sizes give twelve gallery buttons. For example, medium means
        // height 36, padding 16 on each side and a 13-point title.
        for (const Row &row : {Row{"small", 28, 12, 11}, Row{"medium", 36, 16, 13}, Row{"large", 44, 20, 13}}) {
            const QString name = QStringLiteral("button-%1-%2").arg(QLatin1String(variant), QLatin1String(row.size));
            SCOPED_TRACE(name.toStdString());
            QQuickItem *button = item(name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->height(), row.height);
            EXPECT_EQ(button->property("leftPadding").toReal(), row.padding);
            EXPECT_EQ(button->property("rightPadding").toReal(), row.padding);
            QQuickItem *title = part(name, "title");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->property("font").value<QFont>().pointSize(), row.titlePoints);
            // The title fits between the paddings.
            EXPECT_LE(title->width() + 2 * row.padding, button->width() + 0.5);
        }
    }
}

TEST_F(DesignSystemTest, EachVariantHasItsColoursAndOnlySecondaryAnOutline)
{
    struct Row
    {
        const char *variant;
        bool outline;
        bool whiteForeground;
    };
    const QColor accent = designColor("accent");
    for (const Row &row : {Row{"primary", false, true}, Row{"secondary", true, false}, Row{"ghost", false, false},
                           Row{"destructive", false, true}}) {
        const QString name = QStringLiteral("button-%1-medium").arg(QLatin1String(row.variant));
        SCOPED_TRACE(name.toStdString());
        QQuickItem *background = part(name, "background");
        QQuickItem *title = part(name, "title");
        ASSERT_NE(background, nullptr);
        ASSERT_NE(title, nullptr);
        // Read through QQmlProperty, because border.width is a grouped property path.
        const qreal border = QQmlProperty::read(background, QStringLiteral("border.width")).toReal();
        EXPECT_EQ(border > 0, row.outline);
        // Titles are either white or the palette's accent colour.
        EXPECT_EQ(title->property("color").value<QColor>(), row.whiteForeground ? QColor(Qt::white) : accent);
    }
    QQuickItem *destructive = part(QStringLiteral("button-destructive-medium"), "background");
    ASSERT_NE(destructive, nullptr);
    EXPECT_EQ(destructive->property("color").value<QColor>(), QColor(QStringLiteral("#ff3b30")));

    // The primary button is drawn in the brand gradient: blue at its leading edge, purple at its trailing one.
    QQuickItem *primary = item(QStringLiteral("button-primary-large"));
    ASSERT_NE(primary, nullptr);
    // Samples the grabbed window 4 pixels in from each end of the large primary button, at
    // mid-height, and checks the channel thresholds.
    const QImage picture = m_view->grabWindow();
    const QRectF area = primary->mapRectToScene(primary->boundingRect());
    const QColor leading = picture.pixelColor(QPointF(area.left() + 4, area.center().y()).toPoint());
    const QColor trailing = picture.pixelColor(QPointF(area.right() - 4, area.center().y()).toPoint());
    EXPECT_GT(leading.blue(), 200) << leading.name().toStdString();
    EXPECT_LT(leading.red(), 60) << leading.name().toStdString();
    EXPECT_GT(trailing.red(), 140) << trailing.name().toStdString();
    EXPECT_GT(trailing.blue(), 180) << trailing.name().toStdString();
}

TEST_F(DesignSystemTest, LoadingAndDisabledButtonsIgnoreClicksAndPresses)
{
    struct Row
    {
        const char *state;
        bool takesClicks;
        qreal opacity;
        bool spinner;
        bool symbol;
    };
    for (const char *variant : {"primary", "secondary", "ghost", "destructive"}) {
        for (const Row &row : {Row{"symbol", true, 1.0, false, true}, Row{"loading", false, 1.0, true, false},
                               Row{"disabled", false, 0.5, false, false}}) {
            const QString name = QStringLiteral("button-%1-%2").arg(QLatin1String(variant), QLatin1String(row.state));
            SCOPED_TRACE(name.toStdString());
            QQuickItem *button = item(name);
            ASSERT_NE(button, nullptr);
            // Disabled buttons draw at half opacity; loading ones keep full opacity but show the
            // spinner instead of the symbol.
            EXPECT_EQ(button->opacity(), row.opacity);
            EXPECT_EQ(part(name, "spinner")->isVisible(), row.spinner);
            EXPECT_EQ(part(name, "symbol")->isVisible(), row.symbol);
            EXPECT_TRUE(part(name, "title")->isVisible());
            EXPECT_FALSE(part(name, "title")->property("text").toString().isEmpty());

            // One click plus one accessibility press per button. A working button adds its own
            // name twice; the others add nothing. The size check confirms nothing else was
            // recorded.
            const qsizetype before = pressed().size();
            click(button);
            pressThroughAccessibility(button);
            EXPECT_EQ(pressed().count(name), row.takesClicks ? 2 : 0) << pressed().join(u' ').toStdString();
            EXPECT_EQ(pressed().size() - before, row.takesClicks ? 2 : 0);
        }
    }
}

TEST_F(DesignSystemTest, ASecureFieldStartsMaskedAndItsEyeShowsTheTextItKeeps)
{
    const QString secure = QStringLiteral("field-secure");
    QQuickItem *entry = part(secure, "entry");
    QQuickItem *eye = part(secure, "eye");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(eye, nullptr);
    const int password = 2; // TextInput.Password
    const int normal = 0;

    // Its name for screen readers is the placeholder, and it says it hides what it holds.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(entry);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Password"));
    EXPECT_TRUE(accessible->state().passwordEdit);

    struct Step
    {
        int echoMode;
        const char *glyph;
    };
    // Three steps: each checks the echo mode and the eye glyph, then clicks the eye. Masked, then
    // shown, then masked again, while the text "typed secret" stays the same.
    for (const Step &step : {Step{password, "eye"}, Step{normal, "eye.slash"}, Step{password, "eye"}}) {
        SCOPED_TRACE(step.glyph);
        EXPECT_EQ(entry->property("echoMode").toInt(), step.echoMode);
        EXPECT_EQ(eye->property("symbol").toString(), QString::fromLatin1(step.glyph));
        EXPECT_EQ(entry->property("text").toString(), QStringLiteral("typed secret"));
        click(eye);
    }

    // Fields that are not secure hide the eye and never mask.
    for (const char *plain : {"field-plain", "field-symbol"}) {
        SCOPED_TRACE(plain);
        EXPECT_FALSE(part(QString::fromLatin1(plain), "eye")->isVisible());
        EXPECT_EQ(part(QString::fromLatin1(plain), "entry")->property("echoMode").toInt(), normal);
    }
    EXPECT_FALSE(part(QStringLiteral("field-plain"), "symbol")->isVisible());
    EXPECT_TRUE(part(QStringLiteral("field-symbol"), "symbol")->isVisible());
}

TEST_F(DesignSystemTest, TypingIntoAFieldReachesTheScreensText)
{
    QQuickItem *entry = part(QStringLiteral("field-secure"), "entry");
    ASSERT_NE(entry, nullptr);
    entry->forceActiveFocus();
    // End moves the cursor past the text already in the field, so the "!" typed with Shift is
    // appended.
    QTest::keyClick(m_view.get(), Qt::Key_End);
    QTest::keyClick(m_view.get(), Qt::Key_Exclam, Qt::ShiftModifier);
    // The gallery root's fieldText follows what was typed.
    EXPECT_EQ(m_view->rootObject()->property("fieldText").toString(), QStringLiteral("typed secret!"));
}

TEST_F(DesignSystemTest, AnEmptyStateShowsItsButtonOnlyWithBothTitleAndAction)
{
    struct Row
    {
        const char *name;
        bool button;
        bool description;
    };
    // The button shows only in the empty-action row. The description shows in the first two rows
    // only.
    for (const Row &row : {Row{"empty-action", true, true}, Row{"empty-title-only", false, true},
                           Row{"empty-action-only", false, false}, Row{"empty-plain", false, false}}) {
        const QString name = QString::fromLatin1(row.name);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(part(name, "action")->isVisible(), row.button);
        EXPECT_EQ(part(name, "description")->isVisible(), row.description);
        // Every row's symbol is one the table knows.
        EXPECT_TRUE(part(name, "symbol")->property("known").toBool());
        // Everything shown lies inside the state's frame.
        QQuickItem *state = item(name);
        // The state's frame in scene coordinates; each visible child has to fit inside it.
        const QRectF frame = state->mapRectToScene(state->boundingRect());
        for (const char *child : {"symbol", "title", "description", "action"}) {
            QQuickItem *shown = part(name, child);
            if (shown->isVisible()) {
                EXPECT_TRUE(frame.contains(shown->mapRectToScene(shown->boundingRect()))) << child;
            }
        }
    }
    // The fixture is built fresh for each test, so this click must be the only entry in the list.
    click(part(QStringLiteral("empty-action"), "action"));
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("empty-action")});
}

TEST_F(DesignSystemTest, AnIconButtonIsASquareSixteenLargerThanItsSymbol)
{
    struct Row
    {
        const char *name;
        qreal side;
    };
    // The symbol sizes 12, 16 and 24 give squares of 28, 32 and 40. The background variant is
    // expected to be 30.
    for (const Row &row : {Row{"iconbutton-12", 28}, Row{"iconbutton-16", 32}, Row{"iconbutton-24", 40},
                           Row{"iconbutton-background", 30}}) {
        SCOPED_TRACE(row.name);
        QQuickItem *button = item(QString::fromLatin1(row.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSizeF(row.side, row.side));
    }
    click(item(QStringLiteral("iconbutton-12")));
    // Neither a click nor an accessibility press on the disabled button is recorded, so the list
    // holds only the enabled one.
    click(item(QStringLiteral("iconbutton-disabled")));
    pressThroughAccessibility(item(QStringLiteral("iconbutton-disabled")));
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("iconbutton-12")});
}

TEST_F(DesignSystemTest, BadgesTakeTheirVariantsColourOnAFaintBackground)
{
    struct Row
    {
        const char *variant;
        const char *colour;
    };
    // Default badges take the accent colour and destructive ones the error colour; the other
    // variants take the colour of the same name.
    for (const Row &row : {Row{"default", "accent"}, Row{"success", "success"}, Row{"warning", "warning"},
                           Row{"destructive", "error"}, Row{"info", "info"}}) {
        const QString name = QStringLiteral("badge-%1-symbol").arg(QLatin1String(row.variant));
        SCOPED_TRACE(name.toStdString());
        const QColor expected = designColor(row.colour);
        QQuickItem *badge = item(name);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(part(name, "text")->property("color").value<QColor>(), expected);
        EXPECT_EQ(part(name, "symbol")->property("color").value<QColor>(), expected);
        const QColor background = badge->property("color").value<QColor>();
        // The badge background has the same RGB as its text, with an alpha of 0.12 (±0.01).
        EXPECT_EQ(background.rgb(), expected.rgb());
        EXPECT_NEAR(background.alphaF(), 0.12, 0.01);
        // The same variant without a symbol hides its symbol part.
        EXPECT_FALSE(part(QStringLiteral("badge-%1").arg(QLatin1String(row.variant)), "symbol")->isVisible());
    }
}

TEST_F(DesignSystemTest, TheHoverHighlightFadesInUnderThePointerAndOutWhenItLeaves)
{
    QQuickItem *highlight = item(QStringLiteral("highlight"));
    ASSERT_NE(highlight, nullptr);
    const QPointF over = highlight->mapToScene(QPointF(highlight->width() / 2, highlight->height() / 2));
    // A point 40 below the highlight's bottom edge, outside it.
    const QPointF away = highlight->mapToScene(QPointF(highlight->width() / 2, highlight->height() + 40));
    EXPECT_EQ(highlight->opacity(), 0.0);

    struct Step
    {
        const char *name;
        QPointF pointer;
        bool hovered;
        qreal opacity;
    };
    // Hovering raises the opacity to 0.08, and leaving returns it to 0. The opacity is waited on
    // to within 0.001 while it animates.
    for (const Step &step : {Step{"over", over, true, 0.08}, Step{"away", away, false, 0.0}}) {
        SCOPED_TRACE(step.name);
        QTest::mouseMove(m_view.get(), step.pointer.toPoint());
        EXPECT_TRUE(pumpEventsUntil([&] { return highlight->property("isHovered").toBool() == step.hovered; }));
        EXPECT_TRUE(pumpEventsUntil([&] { return qAbs(highlight->opacity() - step.opacity) < 0.001; }))
            << highlight->opacity();
        // The highlight is in the accent colour whether hovered or not.
        EXPECT_EQ(highlight->property("color").value<QColor>(), designColor("accent"));
    }
}

TEST_F(DesignSystemTest, TheSettingsButtonRunsItsPreActionBeforeAskingTheShell)
{
    QStringList seenByShell;
    // Takes a snapshot of the recorded list at the moment the shell is asked. Seeing only the
    // pre-action there shows that the pre-action ran first.
    m_shell.onShow = [&] { seenByShell = pressed(); };
    click(item(QStringLiteral("settings")));
    EXPECT_EQ(m_shell.shown, 1);
    EXPECT_EQ(seenByShell, QStringList{QStringLiteral("settings-preaction")});

    // A press through accessibility reaches the shell too.
    pressThroughAccessibility(item(QStringLiteral("settings")));
    EXPECT_EQ(m_shell.shown, 2);
}

TEST_F(DesignSystemTest, EverySymbolOfTheTableDrawsOneGlyph)
{
    // Every name in the symbols singleton's table must have a gallery item "symbol-<name>".
    const QStringList names = designObject("symbols")->property("names").toStringList();
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QQuickItem *symbol = item(QStringLiteral("symbol-") + name);
        ASSERT_NE(symbol, nullptr);
        EXPECT_TRUE(symbol->property("known").toBool());
        // Each glyph is 24 pixels, and the item's implicit width equals that pixel size.
        const int pixelSize = symbol->property("font").value<QFont>().pixelSize();
        EXPECT_EQ(symbol->implicitWidth(), pixelSize);
        EXPECT_EQ(pixelSize, 24);
    }
}

// The symbol a statement of EXPECT_NONFATAL_FAILURE renames, which may not name local variables.
QQuickItem *renamedSymbol = nullptr;

TEST_F(DesignSystemTest, AnUnknownSymbolDrawsNothingAndFailsTheTestThatShowsIt)
{
    QQuickItem *symbol = item(QStringLiteral("symbol-") + QStringLiteral("sparkles"));
    ASSERT_NE(symbol, nullptr);
    renamedSymbol = symbol;
    // Passes only if renaming records a nonfatal failure whose message contains this text.
    EXPECT_NONFATAL_FAILURE(renamedSymbol->setProperty("name", QStringLiteral("not.a.symbol")),
                            "Unknown symbol: not.a.symbol");
    // After the rename, the symbol is unknown and draws no text.
    EXPECT_FALSE(symbol->property("known").toBool());
    EXPECT_EQ(symbol->property("text").toString(), QString());
}

TEST_F(DesignSystemTest, TheTypeScaleUsesTheDesktopFontAtFixedPointSizes)
{
    struct Row
    {
        const char *token;
        int points;
        QFont::Weight weight;
    };
    // Every token must use the current desktop font family.
    const QString family = QGuiApplication::font().family();
    for (const Row &row :
         {Row{"largeTitle", 28, QFont::Bold}, Row{"title", 22, QFont::Bold}, Row{"title2", 18, QFont::DemiBold},
          Row{"title3", 16, QFont::DemiBold}, Row{"headline", 14, QFont::DemiBold}, Row{"body", 13, QFont::Normal},
          Row{"bodyMedium", 13, QFont::Medium}, Row{"caption", 12, QFont::Medium},
          Row{"caption2", 11, QFont::Normal}}) {
        SCOPED_TRACE(row.token);
        const QFont font = item(QStringLiteral("font-") + QLatin1String(row.token))->property("font").value<QFont>();
        EXPECT_EQ(font.pointSize(), row.points);
        EXPECT_EQ(font.weight(), row.weight);
        EXPECT_EQ(font.family(), family);
    }
    // The code token is checked only for its 13-point size.
    EXPECT_EQ(item(QStringLiteral("font-code"))->property("font").value<QFont>().pointSize(), 13);

    // The user picks another desktop font while the program runs.
    const QFont before = QGuiApplication::font();
    QFont chosen = before;
    chosen.setFamily(QStringLiteral("DejaVu Serif"));
    QGuiApplication::setFont(chosen);
    QQuickItem *sample = item(QStringLiteral("font-body"));
    // The pump's result is not used; the checks below report it if the font never followed.
    pumpEventsUntil([&] { return sample->property("font").value<QFont>().family() == chosen.family(); }, 1000);
    const QFont body = sample->property("font").value<QFont>();
    // Restored before the checks, so the rest of the run keeps the desktop font whatever they
    // find.
    QGuiApplication::setFont(before);
    EXPECT_EQ(body.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(body.pointSize(), 13);
}

TEST_F(DesignSystemTest, SemanticColoursFollowTheDesktopPaletteWhileRunning)
{
    struct Row
    {
        const char *theme;
        QPalette palette;
        bool dark;
    };
    // A custom light palette, the dark one, and then the default, which checks the switch back
    // from dark.
    for (const Row &row : {Row{"light", QPalette(Qt::black, QColor(0xf4, 0xf4, 0xf4)), false},
                           Row{"dark", darkPalette(), true}, Row{"light-again", QPalette(), false}}) {
        SCOPED_TRACE(row.theme);
        QGuiApplication::setPalette(row.palette);
        // Lets bindings to the palette update before the colours are read.
        QCoreApplication::processEvents();
        const QPalette active = QGuiApplication::palette();
        // Semantic colours map to the active palette: label to WindowText, windowBackground to
        // Window, textBackground to Base and accent to Highlight. Brand is fixed.
        EXPECT_EQ(designColor("label"), active.color(QPalette::Active, QPalette::WindowText));
        EXPECT_EQ(designColor("windowBackground"), active.color(QPalette::Active, QPalette::Window));
        EXPECT_EQ(designColor("textBackground"), active.color(QPalette::Active, QPalette::Base));
        EXPECT_EQ(designColor("accent"), active.color(QPalette::Active, QPalette::Highlight));
        EXPECT_EQ(designColor("brand"), QColor(QStringLiteral("#007aff")));
        EXPECT_EQ(m_view->rootObject()->property("color").value<QColor>(),
                  active.color(QPalette::Active, QPalette::Window));
        // Text drawn in the label colour stands out from the background in both themes.
        const QColor label = designColor("label");
        const QColor window = designColor("windowBackground");
        // Lightness runs from 0 to 255, so a difference above 128 means the label and background
        // are more than half the scale apart.
        EXPECT_GT(std::abs(label.lightness() - window.lightness()), 128);
        EXPECT_EQ(designObject("colors")->property("isDark").toBool(), row.dark);
        // The light-again row is not saved, so the first light picture is kept.
        if (QString::fromLatin1(row.theme) != QStringLiteral("light-again")) {
            saveArtifact(QString::fromLatin1(row.theme));
        }
    }
}

} // namespace
