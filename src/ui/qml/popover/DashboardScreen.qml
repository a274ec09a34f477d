// The dashboard: pick a skill and a target model, type or dictate a prompt, improve it by hand and copy the
// result. The footer names the shortcut that improves selected text anywhere.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

ColumnLayout {
    id: dashboard

    // DashboardViewModel and the PopoverViewModel it belongs to.
    required property QtObject model
    required property QtObject popover

    spacing: 0

    ScrollView {
        id: scroll
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 16

            // Choices: skill, target model, and whether personal instructions apply.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            text: qsTr("Skill")
                            font: DSFonts.caption
                            color: DSColors.secondaryLabel
                            HoverHandler { id: skillLabelHover }
                            ToolTip.visible: skillLabelHover.hovered
                            ToolTip.text: "Skills - AI-шаблоны для улучшения промптов под разные цели (видео, изображения, код и др.). Auto-detect автоматически выберет лучший скилл."
                            ToolTip.delay: 600
                        }
                        ChoicePicker {
                            objectName: "skillPicker"
                            Layout.fillWidth: true
                            accessibleName: qsTr("Skill")
                            choices: dashboard.model.skillChoices
                            index: dashboard.model.skillIndex
                            onChosen: (index) => dashboard.model.chooseSkill(index)
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            text: qsTr("Model")
                            font: DSFonts.caption
                            color: DSColors.secondaryLabel
                            HoverHandler { id: modelLabelHover }
                            ToolTip.visible: modelLabelHover.hovered
                            ToolTip.text: "Model - целевая AI-модель, для которой оптимизируется промпт (Claude, GPT, Midjourney и др.)."
                            ToolTip.delay: 600
                        }
                        ChoicePicker {
                            objectName: "modelPicker"
                            Layout.fillWidth: true
                            accessibleName: qsTr("Model")
                            choices: dashboard.model.modelChoices
                            index: dashboard.model.modelIndex
                            onChosen: (index) => dashboard.model.chooseTargetModel(index)
                        }
                    }
                }

                SettingsButton {
                    id: instructions
                    objectName: "instructionsChip"
                    readonly property color tint: dashboard.model.instructionsEnabled ? DSColors.accent
                                                                                     : DSColors.secondaryLabel
                    text: dashboard.model.instructionsEnabled ? qsTr("Custom instructions enabled")
                                                              : qsTr("Custom instructions disabled")
                    preAction: dashboard.popover.prepareInstructionsSettings
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 4
                    bottomPadding: 4
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Click to edit instructions")
                    ToolTip.delay: 600
                    contentItem: Row {
                        spacing: 4
                        DSSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "quote.opening"
                            size: 10
                            color: instructions.tint
                        }
                        Text {
                            objectName: "instructionsText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: instructions.text
                            font: DSFonts.caption
                            color: instructions.tint
                            Accessible.ignored: true
                        }
                        DSSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"
                            size: 9
                            color: instructions.tint
                        }
                    }
                    background: Rectangle {
                        radius: 6
                        color: DSColors.withAlpha(instructions.tint, 0.1)
                        border.width: instructions.visualFocus ? 1 : 0
                        border.color: instructions.tint
                    }
                }
            }

            // The prompt.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 8

                Text {
                    text: qsTr("Your prompt")
                    font: DSFonts.bodyMedium
                    color: DSColors.secondaryLabel
                }

                Rectangle {
                    id: inputFrame
                    objectName: "inputFrame"
                    Layout.fillWidth: true
                    Layout.preferredHeight: dashboard.model.outputText === "" ? 120 : 80
                    radius: 10
                    color: DSColors.textBackground
                    border.width: 1
                    border.color: input.activeFocus ? DSColors.accent : DSColors.separator

                    ScrollView {
                        anchors.fill: parent
                        anchors.bottomMargin: 24
                        clip: true

                        TextArea {
                            id: input
                            objectName: "promptInput"
                            text: dashboard.model.inputText
                            onTextChanged: dashboard.model.inputText = text
                            font: DSFonts.code
                            color: DSColors.label
                            selectionColor: DSColors.accent
                            wrapMode: TextEdit.Wrap
                            padding: 12
                            background: null
                            placeholderText: qsTr("Type or dictate a prompt")
                            placeholderTextColor: DSColors.tertiaryLabel
                            Accessible.role: Accessible.EditableText
                            Accessible.name: qsTr("Your prompt")
                            // Enter starts a new line; Ctrl+Enter improves the prompt.
                            Keys.onPressed: (event) => {
                                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                        && (event.modifiers & Qt.ControlModifier)) {
                                    dashboard.model.improve()
                                    event.accepted = true
                                }
                            }
                        }
                    }

                    // The compact voice control sits here, over the editor's bottom-trailing corner; its
                    // transcript becomes the prompt text.
                    Item {
                        objectName: "voiceControlSlot"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 8
                        implicitWidth: childrenRect.width
                        implicitHeight: childrenRect.height
                        width: implicitWidth
                        height: implicitHeight

                        // The program provides the control's model; a dashboard drawn without it has none.
                        Loader {
                            active: typeof VoiceInput !== "undefined" && VoiceInput !== null
                            sourceComponent: VoiceInputView {
                                model: VoiceInput
                                compact: true

                                Connections {
                                    target: VoiceInput
                                    function onTranscriptionCompleted(text) {
                                        dashboard.model.inputText = text
                                    }
                                }
                            }
                        }
                    }
                }
            }

            DSButton {
                objectName: "improve"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: dashboard.model.improveTitle
                symbol: dashboard.model.isLoading ? "" : "wand.and.stars"
                variant: DSButton.Primary
                size: DSButton.Medium
                isLoading: dashboard.model.isLoading
                isDisabled: dashboard.model.inputText === ""
                fullWidth: true
                onClicked: dashboard.model.improve()
            }

            // The improved prompt.
            ColumnLayout {
                objectName: "output"
                visible: dashboard.model.outputText !== ""
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        text: qsTr("Improved prompt")
                        font: DSFonts.bodyMedium
                        color: DSColors.secondaryLabel
                    }
                    Item { Layout.fillWidth: true }
                    BorderedButton {
                        objectName: "copy"
                        symbol: "doc.on.doc"
                        text: qsTr("Copy")
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Copy to clipboard")
                        ToolTip.delay: 600
                        onClicked: dashboard.model.copyResult()
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 120
                    radius: 10
                    color: DSColors.textBackground
                    border.width: 1
                    border.color: DSColors.withAlpha(DSColors.accent, 0.3)

                    ScrollView {
                        id: outputScroll
                        anchors.fill: parent
                        clip: true
                        contentWidth: availableWidth

                        TextEdit {
                            objectName: "outputText"
                            width: outputScroll.availableWidth
                            padding: 12
                            text: dashboard.model.outputText
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            font: DSFonts.code
                            color: DSColors.label
                            selectionColor: DSColors.accent
                            Accessible.role: Accessible.StaticText
                            Accessible.name: qsTr("Improved prompt")
                            Accessible.description: text
                        }
                    }
                }
            }

            ErrorRow {
                objectName: "errorRow"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                message: dashboard.model.errorMessage
            }

            Item { implicitHeight: 0 }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: footer.implicitHeight + 16
        color: DSColors.controlBackground

        RowLayout {
            id: footer
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 8
            anchors.bottomMargin: 8

            Text {
                text: qsTr("Ctrl+Shift+I to improve selected text")
                font: DSFonts.caption2
                color: DSColors.secondaryLabel
            }
            Item { Layout.fillWidth: true }
            SettingsButton {
                id: footerSettings
                objectName: "footerSettings"
                text: qsTr("Settings")
                contentItem: Text {
                    text: footerSettings.text
                    font: DSFonts.caption
                    color: footerSettings.visualFocus || footerSettings.hovered ? DSColors.accent
                                                                                 : DSColors.secondaryLabel
                    Accessible.ignored: true
                }
            }
        }
    }
}
