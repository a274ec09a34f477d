import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The two global shortcuts with their recorders, how they work, and a tip.
ScrollView {
    id: tab

    // ShortcutSettingsModel
    readonly property QtObject model: ShortcutSettings

    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    onVisibleChanged: if (!visible) model.cancelRecording()

    ColumnLayout {
        width: tab.availableWidth
        spacing: 20

        Label {
            text: qsTr("Global Shortcuts")
            font: DSFonts.title3
            color: DSColors.label
            Layout.margins: 24
            Layout.bottomMargin: 0
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Repeater {
            model: [{ symbol: "wand.and.stars", title: qsTr("Improve Selected Text") },
                    { symbol: "mic.fill", title: qsTr("Voice Recording") }]

            SettingsCard {
                id: card
                required property var modelData
                required property int index
                spacing: 16
                Layout.leftMargin: 24
                Layout.rightMargin: 24

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    Rectangle {
                        width: 32
                        height: 32
                        radius: 10
                        color: DSColors.withAlpha(DSColors.accent, 0.1)
                        DSSymbol {
                            anchors.centerIn: parent
                            name: card.modelData.symbol
                            size: 20
                            color: DSColors.accent
                        }
                    }
                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        Label {
                            text: card.modelData.title
                            font: DSFonts.bodyMedium
                            color: DSColors.label
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Label {
                            objectName: "description-" + tab.model.names[card.index]
                            text: tab.model.descriptions[card.index]
                            font: DSFonts.caption
                            color: DSColors.secondaryLabel
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: qsTr("Shortcut:")
                        font: DSFonts.body
                        color: DSColors.secondaryLabel
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    ShortcutRecorder {
                        model: tab.model
                        index: card.index
                        title: card.modelData.title
                    }
                }
                Label {
                    objectName: "message-" + tab.model.names[card.index]
                    visible: tab.model.messageName === tab.model.names[card.index]
                    text: tab.model.message
                    font: DSFonts.caption
                    color: DSColors.error
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        // Where the desktop lets no program register shortcuts: its own binding of the combinations to the
        // program's command-line actions.
        SettingsCard {
            id: bindingCard
            readonly property QtObject binding: tab.model.binding
            objectName: "bindingCard"
            visible: binding.needed
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Label {
                text: bindingCard.binding.title
                font: DSFonts.bodyMedium
                color: DSColors.label
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                objectName: "bindingIntro"
                text: bindingCard.binding.intro
                font: DSFonts.caption
                color: DSColors.secondaryLabel
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: bindingLines.implicitHeight + 20
                radius: 6
                color: DSColors.windowBackground
                border.color: DSColors.separator
                TextEdit {
                    id: bindingLines
                    objectName: "bindingLines"
                    anchors.fill: parent
                    anchors.margins: 10
                    text: bindingCard.binding.lines
                    font: Qt.font({ family: "monospace", pointSize: 10 })
                    color: DSColors.label
                    selectionColor: DSColors.accent
                    selectedTextColor: "white"
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                    activeFocusOnTab: false
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                DSButton {
                    objectName: "copyBinding"
                    text: qsTr("Copy")
                    symbol: "doc.on.doc"
                    variant: DSButton.Secondary
                    size: DSButton.Small
                    Accessible.name: qsTr("Copy the lines")
                    onClicked: bindingCard.binding.copy()
                }
                DSButton {
                    objectName: "createBinding"
                    visible: bindingCard.binding.canCreate
                    text: qsTr("Create in GNOME Settings")
                    symbol: "keyboard"
                    size: DSButton.Small
                    isLoading: bindingCard.binding.isCreating
                    Accessible.name: qsTr("Create the shortcuts in GNOME Settings")
                    onClicked: bindingCard.binding.createInDesktop()
                }
                Label {
                    objectName: "bindingMessage"
                    text: bindingCard.binding.message
                    visible: text.length > 0
                    font: DSFonts.caption
                    color: DSColors.secondaryLabel
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        SettingsCard {
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Label {
                text: qsTr("How it works")
                font: DSFonts.bodyMedium
                color: DSColors.label
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ColumnLayout {
                spacing: 8
                Repeater {
                    model: [qsTr("Select text in any app"), qsTr("Press your shortcut to improve it"),
                            qsTr("Or use voice recording shortcut")]
                    RowLayout {
                        id: step
                        required property string modelData
                        required property int index
                        spacing: 12
                        Rectangle {
                            width: 20
                            height: 20
                            radius: 10
                            color: DSColors.accent
                            Text {
                                anchors.centerIn: parent
                                text: step.index + 1
                                font: DSFonts.caption2
                                color: "white"
                                Accessible.ignored: true
                            }
                        }
                        Label {
                            text: step.modelData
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
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            RowLayout {
                spacing: 8
                DSSymbol {
                    name: "lightbulb.fill"
                    size: 16
                    color: "#ffcc00"
                }
                Label {
                    text: qsTr("Tip")
                    font: DSFonts.bodyMedium
                    color: DSColors.label
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Label {
                text: qsTr("Click on a shortcut field and press any key combination to customize it.")
                font: DSFonts.caption
                color: DSColors.secondaryLabel
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
