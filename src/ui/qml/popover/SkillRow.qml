// One skill of the skills tab: its name with the System and Inactive tags, its description, and its actions:
// view (system) or edit (custom), delete (custom) with a confirmation in place.
import QtQuick
import QtQuick.Layouts
import Lumora.Ui

Rectangle {
    id: row

    // {id, name, slug, description, isSystem, isActive}, and the SkillsViewModel.
    required property var skill
    required property QtObject skills

    readonly property bool confirming: skills.skillToDelete === skill.id
    readonly property bool opening: skills.loadingSkillId === skill.id

    objectName: "skill-" + skill.slug
    implicitHeight: content.implicitHeight + 24
    radius: 10
    color: DSColors.controlBackground

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: implicitWidth > width
                    Layout.maximumWidth: implicitWidth
                    text: row.skill.name
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font: DSFonts.bodyMedium
                    color: DSColors.label
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                SkillTag {
                    objectName: "systemTag"
                    visible: row.skill.isSystem
                    text: qsTr("System")
                    tint: DSColors.brand
                }
                SkillTag {
                    objectName: "inactiveTag"
                    visible: !row.skill.isActive
                    text: qsTr("Inactive")
                    tint: DSColors.secondaryLabel
                }
                Item { Layout.fillWidth: true }
            }
            Text {
                Layout.fillWidth: true
                text: row.skill.description
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: DSFonts.caption
                color: DSColors.secondaryLabel
            }
        }

        Row {
            spacing: 8

            // The spinner, and the confirmation buttons below, are made only while shown: most rows never need them.
            Loader {
                active: row.opening
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: DSSpinner {
                    objectName: "opening"
                    width: 16
                    height: 16
                }
            }
            DSIconButton {
                objectName: "open"
                visible: !row.confirming && !row.opening
                enabled: !row.skills.isLoadingSkillDetail
                symbol: row.skill.isSystem ? "eye" : "pencil"
                size: 14
                color: DSColors.secondaryLabel
                tooltip: row.skill.isSystem ? qsTr("View skill") : qsTr("Edit skill")
                Accessible.name: tooltip + " " + row.skill.name
                onClicked: row.skills.openSkill(row.skill.id)
            }
            DSIconButton {
                objectName: "delete"
                visible: !row.confirming && !row.skill.isSystem
                symbol: "trash"
                size: 14
                color: DSColors.withAlpha(DSColors.error, 0.7)
                tooltip: qsTr("Delete skill")
                Accessible.name: tooltip + " " + row.skill.name
                onClicked: row.skills.requestDelete(row.skill.id)
            }
            Loader {
                active: row.confirming
                visible: active
                sourceComponent: Row {
                    spacing: 8

                    DSIconButton {
                        objectName: "confirmDelete"
                        symbol: "checkmark"
                        size: 14
                        color: DSColors.error
                        tooltip: qsTr("Confirm delete")
                        Accessible.name: qsTr("Confirm delete %1").arg(row.skill.name)
                        onClicked: row.skills.confirmDelete()
                    }
                    DSIconButton {
                        objectName: "cancelDelete"
                        symbol: "xmark"
                        size: 14
                        color: DSColors.secondaryLabel
                        tooltip: qsTr("Keep skill")
                        Accessible.name: qsTr("Keep %1").arg(row.skill.name)
                        onClicked: row.skills.cancelDelete()
                    }
                }
            }
        }
    }
}
