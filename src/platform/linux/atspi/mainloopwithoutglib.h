#pragma once

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>

#include <optional>

// While one lives, a Q*Application made picks Qt's own event dispatcher rather than the GLib one, so the main thread
// never runs GLib's default main context. libatspi attaches every connection it opens (to the accessibility bus, and
// to each application it reads) to that context; were the main thread to dispatch them while the AtspiWorker thread
// uses them, the two threads would race inside libatspi and libdbus. Make one around the application's construction:
// the environment is put back afterwards, so the programs started from ours keep their own choice.
class MainLoopWithoutGlib
{
public:
    MainLoopWithoutGlib()
    {
        if (qEnvironmentVariableIsSet(variable)) {
            m_earlierValue = qgetenv(variable);
        }
        qputenv(variable, "1");
    }
    ~MainLoopWithoutGlib()
    {
        if (m_earlierValue) {
            qputenv(variable, *m_earlierValue);
        } else {
            qunsetenv(variable);
        }
    }
    MainLoopWithoutGlib(const MainLoopWithoutGlib &) = delete;
    MainLoopWithoutGlib &operator=(const MainLoopWithoutGlib &) = delete;

    // Whether the main thread's event dispatcher runs GLib's default context, so that the accessibility bus must
    // not be used.
    static bool mainLoopRunsGlib()
    {
        const QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher();
        return dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
    }

private:
    static constexpr char variable[] = "QT_NO_GLIB";
    std::optional<QByteArray> m_earlierValue;
};

// An application of type `Application` on a main loop without GLib.
template <typename Application>
Application makeApplicationWithoutGlib(int &argc, char **argv)
{
    const MainLoopWithoutGlib withoutGlib;
    return Application(argc, argv);
}
