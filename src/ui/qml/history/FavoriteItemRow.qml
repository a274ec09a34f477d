import QtQuick
import QtQuick.Layouts
import Lumora.Ui

// One favourite: the skill badge and date, the input (60 characters) and output (80 characters), then Copy,
// Remove (at once, without a question) and View.
Rectangle {
    id: row

    // FavoritesViewModel
    required property QtObject screen
    required property int index
    required property string recordId
    required property string skillName
    required property string date
    required property string inputPreview
    required property string outputPreview

    objectName: "row" + index
    implicitHeight: layout.implicitHeight + 32
    radius: 10
    color: DSColors.controlBackground
    border.width: 1
    border.color: DSColors.withAlpha(DSColors.error, 0.2)

    Accessible.role: Accessible.ListItem
    Accessible.name: inputPreview

    DSHoverHighlight {
        anchors.fill: parent
    }

    ColumnLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        RecordHeading {
            Layout.fillWidth: true
            skillName: row.skillName
            date: row.date
            dateFont: DSFonts.caption2
            dateColor: DSColors.tertiaryLabel
        }
        PreviewText {
            objectName: "inputPreview"
            Layout.fillWidth: true
            text: row.inputPreview
            font: DSFonts.caption
            color: DSColors.secondaryLabel
        }
        PreviewText {
            objectName: "outputPreview"
            Layout.fillWidth: true
            text: row.outputPreview
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            BorderedButton {
                objectName: "copy"
                borderless: true
                symbol: "doc.on.doc"
                text: qsTr("Copy")
                foreground: DSColors.accent
                Accessible.description: row.outputPreview
                onClicked: row.screen.copy(row.recordId)
            }
            BorderedButton {
                objectName: "remove"
                borderless: true
                symbol: "heart.slash"
                text: qsTr("Remove")
                foreground: DSColors.error
                Accessible.description: row.inputPreview
                onClicked: row.screen.remove(row.recordId)
            }
            Item { Layout.fillWidth: true }
            BorderedButton {
                objectName: "view"
                text: qsTr("View")
                Accessible.description: row.inputPreview
                onClicked: row.screen.openDetail(row.recordId)
            }
        }
    }
}
