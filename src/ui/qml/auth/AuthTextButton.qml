import QtQuick
import QtQuick.Templates as T
import Lumora.Ui

// A plain text button: its words in `color`, underlined while hovered, outlined while it has the keyboard focus.
T.AbstractButton {
    id: button

    property color color: DSColors.brand
    property font textFont: DSFonts.caption
    property bool semibold: false
    property string symbol: ""

    implicitWidth: content.implicitWidth + 4
    implicitHeight: content.implicitHeight + 4
    padding: 2
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.5

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 4
            DSSymbol {
                visible: button.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                size: 14
                color: button.color
            }
            Text {
                objectName: "title"
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                color: button.color
                font.family: button.textFont.family
                font.pointSize: button.textFont.pointSize
                font.weight: button.semibold ? Font.DemiBold : button.textFont.weight
                font.underline: button.hovered
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        color: "transparent"
        radius: 4
        border.width: 2
        border.color: DSColors.withAlpha(DSColors.accent, 0.5)
        visible: button.visualFocus
    }
}
