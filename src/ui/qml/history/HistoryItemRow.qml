import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// One record of the history list: in selection mode a check circle first; the skill badge and date, the input
// (60 characters) and output (80 characters), and the row's buttons: Copy, the favourite button, Delete (outside
// selection mode) and View. A click on the row selects it in selection mode.
Rectangle {
    id: row

    // HistoryViewModel
    required property QtObject screen
    required property int index
    // Roles of the row's record.
    required property string recordId
    required property string skillName
    required property string date
    required property string inputPreview
    required property string outputPreview
    required property bool isFavorite
    required property bool isToggling
    required property bool isSelected
    readonly property bool isSelectionMode: screen.isSelectionMode

    objectName: "row" + index
    implicitHeight: layout.implicitHeight + 32
    radius: 14
    color: DSColors.controlBackground
    border.width: isSelected ? 2 : 1
    border.color: isSelected ? DSColors.accent : DSColors.separator

    Accessible.role: Accessible.ListItem
    Accessible.name: inputPreview

    DSHoverHighlight {
        anchors.fill: parent
    }

    TapHandler {
        onTapped: row.screen.rowClicked(row.recordId)
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        SelectionCircle {
            objectName: "selectRow"
            visible: row.isSelectionMode
            Layout.alignment: Qt.AlignTop
            checkedCircle: row.isSelected
            accessibleName: row.isSelected ? qsTr("Deselect") : qsTr("Select")
            onClicked: row.screen.toggleSelection(row.recordId)
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12

            RecordHeading {
                Layout.fillWidth: true
                skillName: row.skillName
                date: row.date
            }
            PreviewText {
                objectName: "inputPreview"
                Layout.fillWidth: true
                text: row.inputPreview
                color: DSColors.secondaryLabel
            }
            PreviewText {
                objectName: "outputPreview"
                Layout.fillWidth: true
                text: row.outputPreview
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                BorderedButton {
                    objectName: "copy"
                    symbol: "doc.on.doc"
                    text: qsTr("Copy")
                    Accessible.description: row.outputPreview
                    onClicked: row.screen.copy(row.recordId)
                }
                BorderedButton {
                    objectName: "favorite"
                    fixedWidth: 70
                    enabled: !row.isToggling
                    busy: row.isToggling
                    symbol: row.isFavorite ? "heart.fill" : "heart"
                    text: row.isFavorite ? qsTr("Saved") : qsTr("Save")
                    foreground: row.isFavorite ? DSColors.error : DSColors.label
                    Accessible.description: row.inputPreview
                    onClicked: row.screen.toggleFavorite(row.recordId)
                }
                BorderedButton {
                    objectName: "delete"
                    visible: !row.isSelectionMode
                    symbol: "trash"
                    tint: DSColors.error
                    Accessible.name: qsTr("Delete Item")
                    Accessible.description: row.inputPreview
                    onClicked: row.screen.requestDelete(row.recordId)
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
}
