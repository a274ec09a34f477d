import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The personal instructions applied to every generation: examples, the editor with its counter, save and clear.
// The text is reloaded from the account each time the tab comes on screen.
ScrollView {
    id: tab

    // InstructionsSettingsModel
    readonly property QtObject model: InstructionsSettings

    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    onVisibleChanged: if (visible) model.tabShown()
    Component.onCompleted: if (visible) model.tabShown()

    ColumnLayout {
        width: tab.availableWidth
        spacing: 20

        ColumnLayout {
            spacing: 4
            Layout.margins: 20
            Layout.bottomMargin: 0
            Label {
                text: qsTr("Personal Instructions")
                font: DSFonts.title3
                color: DSColors.label
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                text: qsTr("These instructions will be applied to ALL your prompt generations.")
                font: DSFonts.body
                color: DSColors.secondaryLabel
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        SettingsCard {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Label {
                text: qsTr("Examples")
                font: DSFonts.bodyMedium
                color: DSColors.label
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ColumnLayout {
                spacing: 8
                Repeater {
                    model: [qsTr("Always respond in Russian"), qsTr("Use formal language"),
                            qsTr("My brand is called XYZ"), qsTr("Keep responses concise")]
                    RowLayout {
                        required property string modelData
                        spacing: 8
                        DSSymbol {
                            name: "text.quote"
                            size: 10
                            color: DSColors.secondaryLabel
                        }
                        Label {
                            text: parent.modelData
                            font: DSFonts.body
                            color: DSColors.secondaryLabel
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }

        SettingsCard {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: qsTr("Your instructions")
                    font: DSFonts.bodyMedium
                    color: DSColors.label
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item {
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "counter"
                    text: tab.model.counterText
                    font: DSFonts.caption
                    color: tab.model.isOverLimit ? DSColors.error : DSColors.secondaryLabel
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Characters: %1").arg(text)
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(120, Math.max(80, editor.implicitHeight))
                radius: 10
                color: DSColors.textBackground
                border.width: 1
                border.color: DSColors.separator
                clip: true

                ScrollView {
                    anchors.fill: parent
                    TextArea {
                        id: editor
                        objectName: "editor"
                        text: tab.model.instructions
                        onTextChanged: if (text !== tab.model.instructions) tab.model.instructions = text
                        font: DSFonts.body
                        color: DSColors.label
                        wrapMode: TextEdit.Wrap
                        padding: 12
                        background: null
                        Accessible.role: Accessible.EditableText
                        Accessible.name: qsTr("Your instructions")
                    }
                }
            }
            RowLayout {
                objectName: "saveMessage"
                visible: tab.model.saveMessage !== ""
                spacing: 4
                DSSymbol {
                    name: tab.model.saveFailed ? "xmark.circle.fill" : "checkmark.circle.fill"
                    size: 14
                    color: tab.model.saveFailed ? DSColors.error : DSColors.success
                }
                Label {
                    objectName: "saveMessageText"
                    text: tab.model.saveMessage
                    font: DSFonts.caption
                    color: tab.model.saveFailed ? DSColors.error : DSColors.success
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            RowLayout {
                Layout.fillWidth: true
                DSButton {
                    objectName: "clear"
                    text: qsTr("Clear")
                    variant: DSButton.Secondary
                    isDisabled: !tab.model.canClear
                    onClicked: tab.model.clear()
                }
                Item {
                    Layout.fillWidth: true
                }
                DSButton {
                    objectName: "save"
                    text: qsTr("Save Instructions")
                    isLoading: tab.model.isSaving
                    isDisabled: !tab.model.canSave && !tab.model.isSaving
                    onClicked: tab.model.save()
                }
            }
        }
    }
}
