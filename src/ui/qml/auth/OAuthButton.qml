import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumora.Ui

// The account tab's provider button: "Continue with Google" in black on white, "Continue with Apple" in white on
// black; a spinner takes the mark's place while its sign-in runs.
T.AbstractButton {
    id: button

    // "google" or "apple"
    required property string provider
    property bool isLoading: false

    readonly property bool isApple: provider === "apple"
    readonly property color content: isApple ? "white" : "black"

    text: isApple ? qsTr("Continue with Apple") : qsTr("Continue with Google")
    enabled: !isLoading
    implicitHeight: 44
    implicitWidth: row.implicitWidth + 32
    Layout.fillWidth: true
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 12
            Item {
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                DSSpinner {
                    objectName: "spinner"
                    visible: button.isLoading
                    anchors.centerIn: parent
                    width: 20 * 0.8
                    height: width
                    color: button.content
                }
                DSSymbol {
                    visible: !button.isLoading
                    anchors.centerIn: parent
                    name: button.isApple ? "apple.logo" : "g.circle.fill"
                    size: 18
                    color: button.content
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                color: button.content
                font: DSFonts.bodyMedium
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        radius: 14
        color: button.isApple ? "black" : "white"
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? DSColors.accent : DSColors.separator
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.isApple ? "white" : "black"
            opacity: button.down ? 0.16 : button.hovered && button.enabled ? 0.08 : 0
        }
    }
}
