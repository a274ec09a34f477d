// A plain bordered button of a sheet or a result: an optional symbol and a title in the caption font.
import QtQuick
import QtQuick.Templates as T
import Lumora.Ui

T.AbstractButton {
    id: button

    property string symbol: ""
    property bool bordered: true

    implicitWidth: content.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(24, content.implicitHeight + topPadding + bottomPadding)
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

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
                size: 12
                color: DSColors.label
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: DSFonts.caption
                color: button.bordered ? DSColors.label : DSColors.accent
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        radius: 6
        color: button.bordered ? DSColors.controlBackground : "transparent"
        border.width: button.bordered || button.visualFocus ? 1 : 0
        border.color: button.visualFocus ? DSColors.accent : DSColors.separator
        opacity: button.enabled ? 1 : 0.5

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: DSColors.accent
            opacity: button.down ? 0.16 : button.hovered ? 0.08 : 0
        }
    }
}
