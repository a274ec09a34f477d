// The first-run window's content until its pages exist: a welcome and a button that finishes onboarding.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

Pane {
    id: root

    // OnboardingManager
    required property QtObject onboarding

    width: 520
    height: 600
    padding: 32

    background: Rectangle {
        color: DSColors.windowBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Item {
            Layout.fillHeight: true
        }
        Label {
            text: qsTr("Welcome to Lumora Prompt")
            font: DSFonts.title
            color: DSColors.label
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            text: qsTr("Select text anywhere and press the shortcut to improve it.")
            font: DSFonts.body
            color: DSColors.secondaryLabel
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            Layout.fillHeight: true
        }
        DSButton {
            objectName: "getStarted"
            text: qsTr("Get Started")
            size: DSButton.Large
            fullWidth: true
            onClicked: root.onboarding.completeOnboarding()
        }
    }
}
