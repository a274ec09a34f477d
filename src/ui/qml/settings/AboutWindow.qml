import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// About Lumora Prompt: the name, the version and build, the licence and a link to the project's page.
Pane {
    id: root

    // GeneralSettingsModel
    required property QtObject about

    width: 340
    height: 300
    padding: 24
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("About Lumora Prompt")

    background: Rectangle {
        color: DSColors.windowBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 72
            height: 72
            radius: 20
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: DSColors.brand }
                GradientStop { position: 1; color: DSColors.brandAccent }
            }
            DSSymbol {
                anchors.centerIn: parent
                name: "wand.and.stars"
                size: 36
                color: "white"
            }
        }
        Label {
            objectName: "name"
            text: qsTr("Lumora Prompt")
            font: DSFonts.title2
            color: DSColors.label
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            objectName: "version"
            text: qsTr("Version %1 (build %2)").arg(root.about.version).arg(root.about.build)
            font: DSFonts.body
            color: DSColors.secondaryLabel
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Label {
            objectName: "licence"
            text: qsTr("Licence: %1").arg(root.about.licence)
            font: DSFonts.caption
            color: DSColors.secondaryLabel
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            Layout.fillHeight: true
        }
        DSButton {
            objectName: "projectPage"
            text: qsTr("Project Page")
            symbol: "arrow.right"
            variant: DSButton.Ghost
            Layout.alignment: Qt.AlignHCenter
            Accessible.name: qsTr("Project Page: %1").arg(root.about.projectUrl)
            onClicked: Qt.openUrlExternally(root.about.projectUrl)
        }
    }
}
