#include "ui/uiengine.h"

#include "ui/desktopfont.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickView>
#include <QSet>

// Registers the module's C++ types; generated with the module. Calling it also keeps them in the static library's
// link.
void qml_register_types_Lumora_Ui();

namespace {

Q_LOGGING_CATEGORY(lcUi, "lumora.ui")

// The module's files are compiled in under this folder; the engine looks for imported modules under its root.
const QString moduleRoot = QStringLiteral("qrc:/");
const QString viewFolder = QStringLiteral("qrc:/Lumora/Ui/qml/");

// The engine keeps each singleton's instance in a dynamic property of this prefix and the singleton's name.
QByteArray singletonProperty(const char *name)
{
    return QByteArrayLiteral("lumoraSingleton_") + name;
}

} // namespace

UiEngine::UiEngine()
    : m_desktopFont(std::make_unique<DesktopFont>())
    , m_engine(std::make_unique<QQmlEngine>())
{
    qml_register_types_Lumora_Ui();
    m_engine->addImportPath(moduleRoot);
    provide("DesktopFont", m_desktopFont.get());
}

UiEngine::~UiEngine()
{
    // The windows use the engine: they go first.
    closeViews();
}

void UiEngine::closeViews()
{
    qDeleteAll(m_views);
    m_views.clear();
}

QQmlEngine *UiEngine::engine() const
{
    return m_engine.get();
}

QQuickView *UiEngine::view(const QString &name, const QVariantMap &initialProperties)
{
    if (QQuickView *kept = m_views.value(name)) {
        return kept;
    }
    auto view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    view->setInitialProperties(initialProperties);
    view->setSource(viewUrl(name));
    if (view->status() != QQuickView::Ready || view->rootObject() == nullptr) {
        for (const QQmlError &error : view->errors()) {
            qCWarning(lcUi) << name << "not loaded:" << error.toString();
        }
        return nullptr;
    }
    m_views.insert(name, view.get());
    return view.release();
}

QUrl UiEngine::viewUrl(const QString &name)
{
    return QUrl(viewFolder + name + QStringLiteral(".qml"));
}

bool UiEngine::claimSingletonName(const char *name)
{
    // Main thread only, as the engines.
    static QSet<QByteArray> registered;
    if (registered.contains(name)) {
        return false;
    }
    registered.insert(name);
    return true;
}

QObject *UiEngine::singleton(QQmlEngine *engine, const char *name)
{
    auto *instance = engine->property(singletonProperty(name).constData()).value<QObject *>();
    if (instance == nullptr) {
        qCWarning(lcUi) << name << "is read by a view but was not provided";
        return nullptr;
    }
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void UiEngine::setSingleton(const char *name, QObject *instance)
{
    m_engine->setProperty(singletonProperty(name).constData(), QVariant::fromValue(instance));
}
