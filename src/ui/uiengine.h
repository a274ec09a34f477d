#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQmlEngine;
class QQuickView;

// The program's one QML engine and the windows made from it. The shell owns the only instance, made after the
// QGuiApplication, and keeps it for the whole run; every window of the program comes from it.
//
// Adding a window or screen:
//   1. put `Foo.qml` (an Item root, sized by the window or sizing it) in src/ui/qml/, design-system parts in
//      src/ui/qml/ds/;
//   2. list it under QML_FILES in src/ui/CMakeLists.txt;
//   3. `QQuickView *window = ui.view(QStringLiteral("Foo"));` gives the window, made on first use and the same one
//      afterwards; set its flags, title and place where the window is shown (the platform's window plumbing).
// C++ objects the view binds to are passed once, as initial properties (`required property` in the QML file).
// A window of which several can be open at once (an alert) is a QQuickView subclass made on `engine()` with
// `setSource(UiEngine::viewUrl(...))`.
class UiEngine
{
public:
    UiEngine();
    ~UiEngine();
    UiEngine(const UiEngine &) = delete;
    UiEngine &operator=(const UiEngine &) = delete;

    QQmlEngine *engine() const;

    // The window showing the view `name` (the file `name`.qml of the module), made on first use with
    // `initialProperties` and kept: later calls return the same window and ignore the properties. Null when the
    // view does not load; its errors are logged and the next call tries again.
    QQuickView *view(const QString &name, const QVariantMap &initialProperties = {});

    // Where the module keeps the view `name`.
    static QUrl viewUrl(const QString &name);

private:
    std::unique_ptr<QQmlEngine> m_engine;
    QHash<QString, QQuickView *> m_views;
};
