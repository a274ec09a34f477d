#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <memory>

class DesktopFont;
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
// The program's shared objects (AppState, the view models of the controllers) are given to every view with
// `provide("Name", &object)`, before the first view that reads them: a view then binds to `Name.property`. An
// object that belongs to one window only is passed as an initial property (`required property` in the QML file).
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

    // Makes `instance` the singleton `name` (a string literal) of the module for this engine's views, which read
    // `name.property` and `name.Enumerator`. Call it before the first view that uses it; the instance stays owned
    // by the caller, who keeps it as long as views may show it.
    template <typename T>
    void provide(const char *name, T *instance)
    {
        registerSingleton<T>(name);
        setSingleton(name, instance);
    }

    // The window showing the view `name` (the file `name`.qml of the module), made on first use with
    // `initialProperties` and kept: later calls return the same window and ignore the properties. Null when the
    // view does not load; its errors are logged and the next call tries again.
    QQuickView *view(const QString &name, const QVariantMap &initialProperties = {});

    // Deletes every window made by `view`. The composition root calls it when the run ends, so that the windows
    // go before the shared objects they bind to, whatever order those are destroyed in.
    void closeViews();

    // Where the module keeps the view `name`.
    static QUrl viewUrl(const QString &name);

private:
    // Registers the type of the singleton `name` once per process; each engine answers with its own instance.
    template <typename T>
    static void registerSingleton(const char *name)
    {
        if (claimSingletonName(name)) {
            qmlRegisterSingletonType<T>(moduleUri, 1, 0, name, [name](QQmlEngine *engine, QJSEngine *) {
                return qobject_cast<T *>(singleton(engine, name));
            });
        }
    }
    static bool claimSingletonName(const char *name);
    static QObject *singleton(QQmlEngine *engine, const char *name);
    void setSingleton(const char *name, QObject *instance);

    static constexpr const char *moduleUri = "Lumora.Ui";

    std::unique_ptr<DesktopFont> m_desktopFont;
    std::unique_ptr<QQmlEngine> m_engine;
    QHash<QString, QQuickView *> m_views;
};
