// The status icon's popover: who is signed in and the credit balance, or a way to sign in.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Pane {
    id: root

    // PopoverViewModel
    required property QtObject model

    width: 500
    height: 520
    padding: 24

    SystemPalette {
        id: system
    }

    background: Rectangle {
        color: system.window
        border.color: system.mid
        border.width: 1
        radius: 10
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Label {
            text: qsTr("Lumora Prompt")
            font.pointSize: 17
            font.weight: Font.DemiBold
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
                font.pointSize: 15
                font.weight: Font.Medium
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Label {
                objectName: "userEmail"
                visible: root.model.userEmail !== root.model.userName
                text: root.model.userEmail
                color: system.placeholderText
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Label {
                objectName: "credits"
                text: root.model.creditsText
                font.pointSize: 13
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
                font.pointSize: 13
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Button {
                objectName: "signIn"
                text: qsTr("Sign In")
                highlighted: true
                Layout.alignment: Qt.AlignHCenter
                onClicked: root.model.signIn()
                Accessible.name: text
                Accessible.onPressAction: clicked()
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
