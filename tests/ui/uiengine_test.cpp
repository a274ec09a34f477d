// The program's one QML engine: each view's window is made once and kept, and each engine's views read the shared
// objects provided to that engine.
#include "ui/uiengine.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A shared object a view reads.
class Greeting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    explicit Greeting(QString value)
        : text(std::move(value))
    {}
    QString text;
};

// What a view of `ui` reads from its singleton "Greeting".
QString readGreeting(UiEngine &ui)
{
    QQmlComponent component(ui.engine());
    component.setData("import QtQml\nimport Lumora.Ui\nQtObject { property string seen: Greeting.text }",
                      QUrl::fromLocalFile(QStringLiteral("reader.qml")));
    const std::unique_ptr<QObject> reader(component.create());
    return reader ? reader->property("seen").toString() : component.errorString();
}

TEST(UiEngineTest, AViewsWindowIsMadeOnceAndKept)
{
    UiEngine ui;
    const QVariantMap alert = {{QStringLiteral("messageText"), QStringLiteral("First")},
                               {QStringLiteral("informativeText"), QString()},
                               {QStringLiteral("buttons"), QStringList{QStringLiteral("OK")}}};
    QQuickView *first = ui.view(QStringLiteral("AlertDialog"), alert);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->engine(), ui.engine());
    // Later calls give the same window, as it was made.
    QVariantMap other = alert;
    other.insert(QStringLiteral("messageText"), QStringLiteral("Second"));
    EXPECT_EQ(ui.view(QStringLiteral("AlertDialog"), other), first);
    EXPECT_EQ(first->rootObject()->property("messageText").toString(), QStringLiteral("First"));
}

TEST(UiEngineTest, AViewThatDoesNotLoadGivesNoWindow)
{
    UiEngine ui;
    EXPECT_EQ(ui.view(QStringLiteral("NoSuchView")), nullptr);
    // A view whose required properties are missing does not load either.
    EXPECT_EQ(ui.view(QStringLiteral("AlertDialog")), nullptr);
}

TEST(UiEngineTest, EachEngineReadsTheObjectProvidedToIt)
{
    Greeting hello(QStringLiteral("hello"));
    Greeting goodbye(QStringLiteral("goodbye"));
    UiEngine first;
    UiEngine second;
    first.provide("Greeting", &hello);
    second.provide("Greeting", &goodbye);

    EXPECT_EQ(readGreeting(first), QStringLiteral("hello"));
    EXPECT_EQ(readGreeting(second), QStringLiteral("goodbye"));
}

} // namespace

#include "uiengine_test.moc"
