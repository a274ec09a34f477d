import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// One tutorial page: its symbol on the brand circle, "Step N of 4", the title and the description.
ColumnLayout {
    id: page

    property string symbol
    property string title
    property string description
    property string badge

    spacing: 24

    Rectangle {
        width: 120
        height: 120
        radius: 60
        Layout.alignment: Qt.AlignHCenter
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: DSColors.brand }
            GradientStop { position: 1; color: DSColors.brandAccent }
        }
        DSSymbol {
            anchors.centerIn: parent
            name: page.symbol
            size: 48
            color: "white"
        }
    }

    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20

        Label {
            objectName: "badge"
            text: page.badge
            font: DSFonts.caption2
            color: DSColors.tertiaryLabel
            leftPadding: 12
            rightPadding: 12
            topPadding: 4
            bottomPadding: 4
            Layout.alignment: Qt.AlignHCenter
            background: Rectangle {
                radius: 8
                color: DSColors.controlBackground
            }
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Label {
            objectName: "title"
            text: page.title
            font: DSFonts.title2
            color: DSColors.label
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            objectName: "description"
            text: page.description
            font: DSFonts.body
            color: DSColors.secondaryLabel
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
