/*
 * Installs an accessibility factory that gives the application object an interface whose children
 * are all its top-level windows, except the desktop window and windows without an accessible root,
 * popups included, in the order topLevelWindows() returns them.
 */
#include "platform/linux/desktop/popupaccessibility.h"

#include <QAccessibleObject>
#include <QGuiApplication>
#include <QWindow>

namespace {

// The application with its top-level windows as children, popups among them.
class ApplicationWithPopups : public QAccessibleApplication
{
public:
    // Each lookup rebuilds the window list, so indexes follow windows opening and closing between
    // calls.
    int childCount() const override { return static_cast<int>(windows().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWindow *> all = windows();
        return index >= 0 && index < all.size() ? all.at(index)->accessibleRoot() : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QList<QWindow *> all = windows();
        for (qsizetype index = 0; index < all.size(); ++index) {
            if (all.at(index)->accessibleRoot() == child) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

private:
    // Windows without an accessible root are skipped as well, so child() never returns null for an
    // index below childCount().
    static QList<QWindow *> windows()
    {
        QList<QWindow *> shown;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->type() != Qt::Desktop && window->accessibleRoot() != nullptr) {
                shown.append(window);
            }
        }
        return shown;
    }
};

QAccessibleInterface *applicationInterface(const QString &className, QObject *object)
{
    // Only the application object gets the replacement interface; every other object gets null
    // from this factory and is left to Qt's other factories.
    if (object == QCoreApplication::instance() && (className == u"QApplication" || className == u"QGuiApplication")) {
        return new ApplicationWithPopups;
    }
    return nullptr;
}

} // namespace

void includePopupsInAccessibilityTree()
{
    QAccessible::installFactory(applicationInterface);
}
