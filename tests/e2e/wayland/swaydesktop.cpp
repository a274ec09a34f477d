#include "swaydesktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

SwayKeyboard *SwayKeyboard::instance()
{
    static std::unique_ptr<SwayKeyboard> keyboard;
    if (!keyboard) {
        auto child = std::make_unique<Child>(QStringLiteral(WAYLAND_TEST_KEYBOARD), QStringList());
        if (!child->waitForOutput("ready\n")) {
            ADD_FAILURE() << "the test keyboard did not start: " << child->output().constData();
            return nullptr;
        }
        keyboard.reset(new SwayKeyboard(std::move(child)));
    }
    return keyboard.get();
}

bool SwayKeyboard::press(const QString &combination)
{
    return send("combo " + combination.toUtf8());
}

bool SwayKeyboard::type(const QString &text)
{
    return send("type " + text.toUtf8());
}

bool SwayKeyboard::send(const QByteArray &command)
{
    const qsizetype answered = m_child->output().size();
    m_child->writeLine(command);
    const QByteArray done = "ok " + command + '\n';
    const bool handled =
        waitUntil([&] { return m_child->output().indexOf(done, answered) >= 0 || !m_child->isRunning(); }, 10000);
    return handled && m_child->output().indexOf(done, answered) >= 0;
}

TextField::TextField(Toolkit toolkit, const QString &title, const QString &text, int start, int end)
    : m_title(title)
    , m_initialText(text)
{
    const QStringList selection{title, text, QString::number(start), QString::number(end)};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt programs are on the accessibility bus only when asked at their start.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    if (toolkit == Toolkit::Qt) {
        m_child = std::make_unique<Child>(QStringLiteral(QT_TEXT_WINDOW), selection, environment);
    } else {
        m_child = std::make_unique<Child>(QStringLiteral("/usr/bin/python3"),
                                          QStringList{QStringLiteral(GTK_TEXT_WINDOW)} + selection +
                                              QStringList{QStringLiteral("--entry")},
                                          environment);
    }
}

bool TextField::readyAndFocused()
{
    return m_child->waitForOutput("ready\n") && waitUntil([this] { return focusedWindowTitle() == m_title; }, 10000);
}

bool TextField::waitForText(const QString &text, int milliseconds)
{
    return waitUntil([&] { return reportedText() == text; }, milliseconds);
}

QString TextField::reportedText() const
{
    QString text = m_initialText;
    for (const QByteArray &line : m_child->output().split('\n')) {
        if (line.startsWith("text ")) {
            text = QString::fromUtf8(line.mid(5));
        }
    }
    return text;
}

namespace {

// The focused node below `node` in sway's tree, depth first.
std::optional<QString> focusedBelow(const QJsonObject &node)
{
    if (node.value(QStringLiteral("focused")).toBool()) {
        return node.value(QStringLiteral("name")).toString();
    }
    for (const QString &children : {QStringLiteral("nodes"), QStringLiteral("floating_nodes")}) {
        for (const QJsonValue &child : node.value(children).toArray()) {
            if (std::optional<QString> title = focusedBelow(child.toObject())) {
                return title;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> focusedWindowTitle()
{
    QByteArray tree;
    if (!swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree)) {
        return std::nullopt;
    }
    return focusedBelow(QJsonDocument::fromJson(tree).object());
}

bool swaymsg(const QStringList &arguments, QByteArray *output)
{
    return run(QStringLiteral("swaymsg"), arguments, output);
}
