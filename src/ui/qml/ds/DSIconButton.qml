import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Lumora.Ui

// A button that shows only a symbol, centred in a square `size` + 16 wide on an optional background. `tooltip`
// is shown on hover and is its accessible name, so it is required.
T.AbstractButton {
    id: button

    property string symbol
    property real size: 16
    property color color: DSColors.label
    property color backgroundColor: "transparent"
    required property string tooltip

    implicitWidth: size + 16
    implicitHeight: size + 16
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Accessible.onPressAction: if (enabled) clicked()

    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.text: tooltip
    ToolTip.delay: 600

    contentItem: DSSymbol {
        objectName: "symbol"
        name: button.symbol
        size: button.size
        color: button.color
        opacity: button.enabled ? 1 : 0.5
    }

    background: Rectangle {
        radius: 6
        color: button.backgroundColor

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: DSColors.accent
            opacity: button.down ? 0.16 : button.hovered ? 0.08 : 0
            // Out of the scene while clear: a clear rectangle would still get a render node and its memory.
            visible: opacity > 0
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 2
            border.color: DSColors.withAlpha(DSColors.accent, 0.5)
            visible: button.visualFocus
        }
    }
}
