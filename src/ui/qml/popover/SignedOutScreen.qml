// The popover for a signed-out user: the program's name, why there is nothing else, and the way to sign in.
import QtQuick
import QtQuick.Layouts
import Lumora.Ui

ColumnLayout {
    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: header.implicitHeight + 32
        color: DSColors.controlBackground

        RowLayout {
            id: header
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8

            DSSymbol {
                name: "sparkles"
                size: 22
                color: DSColors.accent
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Lumora Prompt")
                font: DSFonts.title3
                color: DSColors.label
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }

    DSEmptyState {
        objectName: "signInPrompt"
        Layout.fillWidth: true
        Layout.fillHeight: true
        symbol: "person.crop.circle.badge.questionmark"
        title: qsTr("Sign in to get started")
        description: qsTr("Create an account or sign in to start improving your prompts with AI.")
    }

    SettingsButton {
        id: signIn
        objectName: "signIn"
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 48
        text: qsTr("Open Settings to Sign In")
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12
        contentItem: Text {
            text: signIn.text
            font: DSFonts.bodyMedium
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
        background: Rectangle {
            radius: 10
            color: DSColors.accent
            border.width: signIn.visualFocus ? 2 : 0
            border.color: DSColors.label

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "black"
                opacity: signIn.down ? 0.16 : signIn.hovered ? 0.08 : 0
            }
        }
    }
}
