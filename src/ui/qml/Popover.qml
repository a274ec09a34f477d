// The status icon's popover: who is signed in and the credit balance, or a way to sign in.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

Pane {
    id: root

    // PopoverViewModel
    required property QtObject model

    width: 500
    height: 520
    padding: 24

    background: Rectangle {
        color: DSColors.windowBackground
        border.color: DSColors.separator
        border.width: 1
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Label {
            text: qsTr("Lumora Prompt")
            font: DSFonts.title2
            color: DSColors.label
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item {
            Layout.fillHeight: true
        }

        ColumnLayout {
            visible: root.model.signedIn
            Layout.alignment: Qt.AlignHCenter
            spacing: 6

            Label {
                objectName: "userName"
                text: root.model.userName
                font: DSFonts.title3
                color: DSColors.label
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Label {
                objectName: "userEmail"
                visible: root.model.userEmail !== root.model.userName
                text: root.model.userEmail
                font: DSFonts.body
                color: DSColors.secondaryLabel
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Label {
                objectName: "credits"
                text: root.model.creditsText
                font: DSFonts.bodyMedium
                color: DSColors.label
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        ColumnLayout {
            visible: !root.model.signedIn
            Layout.alignment: Qt.AlignHCenter
            spacing: 12

            Label {
                text: qsTr("Sign in to improve your prompts")
                font: DSFonts.body
                color: DSColors.secondaryLabel
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            DSButton {
                objectName: "signIn"
                text: qsTr("Sign In")
                symbol: "person.circle"
                Layout.alignment: Qt.AlignHCenter
                onClicked: root.model.signIn()
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
