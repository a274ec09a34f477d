/*
 * Finds the window that holds sway's keyboard focus by asking sway for its whole layout tree as
 * JSON. swayFocusedWindowTitle gets the tree through swaymsg(), parses it and hands the root
 * object to focusedBelow. focusedBelow returns the name of the first focused node it meets.
 */
#include "swaydesktop.h"

#include "programharness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The focused node below `node` in sway's tree, depth first.
std::optional<QString> focusedBelow(const QJsonObject &node)
{
    if (node.value(QStringLiteral("focused")).toBool()) {
        return node.value(QStringLiteral("name")).toString();
    }
    // Tiled children are searched before floating ones. A node without either key gives an empty
    // array and no recursion.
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

std::optional<QString> swayFocusedWindowTitle()
{
    QByteArray tree;
    if (!swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree)) {
        return std::nullopt;
    }
    // Output that is not a JSON object parses to an empty object, which has no focused flag, so
    // the result is none.
    return focusedBelow(QJsonDocument::fromJson(tree).object());
}

bool swaymsg(const QStringList &arguments, QByteArray *output)
{
    return run(QStringLiteral("swaymsg"), arguments, output);
}
