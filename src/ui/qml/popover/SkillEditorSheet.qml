// The skill editor, as a sheet over the popover: a new skill, one of the user's own to edit, or a system skill to
// read and copy. Escape and Cancel close it; everything typed is discarded then.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

FocusScope {
    id: sheet

    // SkillEditorViewModel
    required property QtObject model

    Component.onCompleted: (sheet.model.isViewMode ? closeButton : nameField.input).forceActiveFocus()
    Keys.onEscapePressed: sheet.model.cancel()

    // Nothing under the sheet takes the pointer while it is open.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: DSColors.windowBackground
        border.width: 1
        border.color: DSColors.separator
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "editorTitle"
                    text: sheet.model.title
                    font: DSFonts.title3
                    color: DSColors.label
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    Layout.fillWidth: true
                    visible: sheet.model.isViewMode
                    text: qsTr("System skills are read-only. Use 'Duplicate' to create your own version.")
                    wrapMode: Text.Wrap
                    font: DSFonts.caption
                    color: DSColors.secondaryLabel
                }
            }
            BorderedButton {
                objectName: "cancel"
                Layout.alignment: Qt.AlignTop
                borderless: true
                text: qsTr("Cancel")
                onClicked: sheet.model.cancel()
            }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 16

                EditorField {
                    label: qsTr("Name")
                    Layout.topMargin: 4
                    DSTextField {
                        id: nameField
                        objectName: "nameField"
                        Layout.fillWidth: true
                        placeholder: qsTr("My Custom Skill")
                        enabled: sheet.model.fieldsEditable
                        text: sheet.model.name
                        onTextChanged: sheet.model.name = text
                    }
                }

                EditorField {
                    label: qsTr("Slug (URL identifier)")
                    DSTextField {
                        objectName: "slugField"
                        Layout.fillWidth: true
                        placeholder: qsTr("my-custom-skill")
                        enabled: sheet.model.slugEditable
                        opacity: enabled ? 1 : 0.6
                        text: sheet.model.slug
                        onTextChanged: sheet.model.slug = text
                    }
                    Text {
                        objectName: "slugError"
                        visible: sheet.model.slugError !== ""
                        text: sheet.model.slugError
                        font: DSFonts.caption2
                        color: DSColors.error
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                EditorField {
                    label: qsTr("Description")
                    DSTextField {
                        objectName: "descriptionField"
                        Layout.fillWidth: true
                        placeholder: qsTr("What this skill does...")
                        enabled: sheet.model.fieldsEditable
                        text: sheet.model.description
                        onTextChanged: sheet.model.description = text
                    }
                }

                EditorField {
                    label: qsTr("Category")
                    ChoicePicker {
                        objectName: "categoryPicker"
                        Layout.preferredWidth: 200
                        accessibleName: qsTr("Category")
                        enabled: sheet.model.fieldsEditable
                        choices: sheet.model.categoryChoices
                        index: sheet.model.categoryIndex
                        onChosen: (index) => sheet.model.chooseCategory(index)
                    }
                }

                EditorField {
                    label: qsTr("Instructions (Markdown)")
                    counter: sheet.model.counterText
                    counterOverLimit: sheet.model.contentOverLimit
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 250
                        radius: 10
                        color: DSColors.textBackground
                        border.width: 1
                        border.color: contentArea.activeFocus ? DSColors.accent : DSColors.separator

                        ScrollView {
                            anchors.fill: parent
                            anchors.margins: 1
                            clip: true
                            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

                            TextArea {
                                id: contentArea
                                objectName: "contentField"
                                padding: 8
                                background: null
                                enabled: sheet.model.fieldsEditable
                                text: sheet.model.content
                                onTextChanged: sheet.model.content = text
                                font: DSFonts.code
                                color: DSColors.label
                                selectionColor: DSColors.accent
                                wrapMode: TextEdit.Wrap
                                Accessible.role: Accessible.EditableText
                                Accessible.name: qsTr("Instructions")
                            }
                        }
                    }
                }

                PreferenceSwitch {
                    objectName: "activeSwitch"
                    visible: !sheet.model.isViewMode
                    Layout.leftMargin: 16
                    Layout.bottomMargin: 8
                    text: qsTr("Active")
                    checked: sheet.model.isActive
                    onToggled: sheet.model.isActive = checked
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8

            BorderedButton {
                objectName: "duplicate"
                visible: sheet.model.isViewMode
                symbol: "doc.on.doc"
                text: qsTr("Duplicate & Edit")
                onClicked: sheet.model.duplicate()
            }
            Item { Layout.fillWidth: true }
            BorderedButton {
                id: closeButton
                objectName: "close"
                visible: sheet.model.isViewMode
                text: qsTr("Close")
                onClicked: sheet.model.cancel()
            }
            DSButton {
                objectName: "save"
                visible: !sheet.model.isViewMode
                text: sheet.model.saveTitle
                variant: DSButton.Primary
                size: DSButton.Medium
                isDisabled: !sheet.model.canSave
                onClicked: sheet.model.save()
            }
        }
    }
}
