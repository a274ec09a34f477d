// The first-run window's content until its pages exist: a welcome and a button that finishes onboarding.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Pane {
    id: root

    // OnboardingManager
    required property QtObject onboarding

    width: 520
    height: 600
    padding: 32

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Item {
            Layout.fillHeight: true
        }
        Label {
            text: qsTr("Welcome to Lumora Prompt")
            font.pointSize: 22
            font.weight: Font.Bold
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            text: qsTr("Select text anywhere and press the shortcut to improve it.")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            Layout.fillHeight: true
        }
        Button {
            objectName: "getStarted"
            text: qsTr("Get Started")
            highlighted: true
            Layout.fillWidth: true
            onClicked: root.onboarding.completeOnboarding()
            Accessible.name: text
            Accessible.onPressAction: clicked()
        }
    }
}
