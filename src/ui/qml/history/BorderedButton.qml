import QtQuick
import QtQuick.Templates as T
import Lumora.Ui

// A small bordered button of the history screens: an optional symbol and a title, 4 apart, in the caption font.
// A tinted one is drawn in its tint on a faint fill of it; otherwise in the label colour.
T.AbstractButton {
    id: button

    property string symbol: ""
    property color tint: "transparent"
    property bool borderless: false
    // Overrides the title's and symbol's colour (a favourite's red heart on an untinted button).
    property color foreground: tinted ? tint : DSColors.label
    // A fixed width, or 0 for the natural one.
    property real fixedWidth: 0
    // Drawn instead of the symbol while set (a change in progress).
    property bool busy: false
    readonly property bool tinted: tint.a > 0

    implicitWidth: fixedWidth > 0 ? fixedWidth : content.implicitWidth + leftPadding + rightPadding
    implicitHeight: 24
    leftPadding: borderless ? 2 : 8
    rightPadding: leftPadding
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

            Item {
                visible: button.symbol !== "" || button.busy
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter

                DSSpinner {
                    objectName: "spinner"
                    visible: button.busy
                    anchors.centerIn: parent
                    width: 20 * 0.6
                    height: width
                    color: button.foreground
                }
                DSSymbol {
                    objectName: "symbol"
                    visible: !button.busy
                    anchors.centerIn: parent
                    name: button.symbol
                    size: 14
                    color: button.foreground
                }
            }

            Text {
                objectName: "title"
                visible: text !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                color: button.foreground
                font: DSFonts.caption
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        radius: 6
        visible: !button.borderless || button.hovered || button.visualFocus
        color: button.tinted ? DSColors.withAlpha(button.tint, button.down ? 0.28 : button.hovered ? 0.2 : 0.14)
                             : DSColors.withAlpha(DSColors.label, button.down ? 0.14 : button.hovered ? 0.1 : 0.06)
        border.width: button.visualFocus ? 2 : button.borderless ? 0 : 1
        border.color: button.visualFocus ? DSColors.withAlpha(DSColors.accent, 0.5) : DSColors.separator
    }
}
