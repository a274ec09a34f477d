import QtQuick
import QtQuick.Layouts
import Lumora.Ui

// Every design-system component in every variant, size and state, on the window background. Items are named
// "<component>-<variant>-<state>" for the checks.
Rectangle {
    id: gallery

    readonly property var buttonVariants: [["primary", DSButton.Primary], ["secondary", DSButton.Secondary],
                                           ["ghost", DSButton.Ghost], ["destructive", DSButton.Destructive]]
    readonly property var buttonSizes: [["small", DSButton.Small], ["medium", DSButton.Medium],
                                        ["large", DSButton.Large]]
    readonly property var badgeVariants: [["default", DSBadge.Default], ["success", DSBadge.Success],
                                          ["warning", DSBadge.Warning], ["destructive", DSBadge.Destructive],
                                          ["info", DSBadge.Info]]
    // The singletons, for the checks.
    readonly property QtObject colors: DSColors
    readonly property QtObject symbols: DSSymbols
    // What the pressed controls did, in order, for the checks.
    property var pressed: []
    property string fieldText: "typed secret"

    function record(what) {
        pressed = pressed.concat([what])
    }

    width: 960
    height: content.implicitHeight + 48
    color: DSColors.windowBackground

    Column {
        id: content
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 20

        Text {
            text: "Design system " + (DSColors.isDark ? "(dark)" : "(light)")
            font: DSFonts.largeTitle
            color: DSColors.label
        }

        DSSection {
            width: parent.width
            title: "Buttons"
            subtitle: "Each variant in each size, then with a symbol, loading, disabled and full width"

            Repeater {
                model: gallery.buttonVariants

                Column {
                    id: variantColumn
                    required property var modelData
                    spacing: 8

                    Row {
                        spacing: 8

                        Repeater {
                            model: gallery.buttonSizes

                            DSButton {
                                required property var modelData
                                objectName: "button-" + variantColumn.modelData[0] + "-" + modelData[0]
                                variant: variantColumn.modelData[1]
                                size: modelData[1]
                                text: variantColumn.modelData[0] + " " + modelData[0]
                                onClicked: gallery.record(objectName)
                            }
                        }

                        DSButton {
                            objectName: "button-" + variantColumn.modelData[0] + "-symbol"
                            variant: variantColumn.modelData[1]
                            symbol: "paperplane.fill"
                            text: "Send"
                            onClicked: gallery.record(objectName)
                        }

                        DSButton {
                            objectName: "button-" + variantColumn.modelData[0] + "-loading"
                            variant: variantColumn.modelData[1]
                            symbol: "paperplane.fill"
                            isLoading: true
                            text: "Sending"
                            onClicked: gallery.record(objectName)
                        }

                        DSButton {
                            objectName: "button-" + variantColumn.modelData[0] + "-disabled"
                            variant: variantColumn.modelData[1]
                            isDisabled: true
                            text: "Disabled"
                            onClicked: gallery.record(objectName)
                        }
                    }

                    RowLayout {
                        width: 600

                        DSButton {
                            objectName: "button-" + variantColumn.modelData[0] + "-fullwidth"
                            variant: variantColumn.modelData[1]
                            fullWidth: true
                            text: "Full width"
                        }
                    }
                }
            }
        }

        DSDivider {
            objectName: "divider"
            width: parent.width
        }

        DSSection {
            width: parent.width
            title: "Text fields"

            Row {
                spacing: 12

                DSTextField {
                    objectName: "field-plain"
                    placeholder: "Full name"
                }

                DSTextField {
                    objectName: "field-symbol"
                    placeholder: "Email"
                    symbol: "envelope.fill"
                    text: "ada@example.com"
                }

                DSTextField {
                    objectName: "field-secure"
                    placeholder: "Password"
                    symbol: "lock.fill"
                    isSecure: true
                    text: gallery.fieldText
                    onTextChanged: gallery.fieldText = text
                }
            }
        }

        DSSection {
            width: parent.width
            title: "Badges"

            Row {
                spacing: 8

                Repeater {
                    model: gallery.badgeVariants

                    DSBadge {
                        required property var modelData
                        objectName: "badge-" + modelData[0]
                        variant: modelData[1]
                        text: modelData[0]
                    }
                }

                Repeater {
                    model: gallery.badgeVariants

                    DSBadge {
                        required property var modelData
                        objectName: "badge-" + modelData[0] + "-symbol"
                        variant: modelData[1]
                        symbol: "sparkles"
                        text: modelData[0]
                    }
                }
            }
        }

        DSSection {
            width: parent.width
            title: "Icon buttons"

            Row {
                spacing: 12

                Repeater {
                    model: [12, 16, 24]

                    DSIconButton {
                        required property int modelData
                        objectName: "iconbutton-" + modelData
                        symbol: "trash"
                        size: modelData
                        color: DSColors.error
                        tooltip: "Delete"
                        onClicked: gallery.record(objectName)
                    }
                }

                DSIconButton {
                    objectName: "iconbutton-background"
                    symbol: "xmark"
                    size: 14
                    color: DSColors.secondaryLabel
                    backgroundColor: DSColors.withAlpha(DSColors.label, 0.08)
                    tooltip: "Close"
                }

                DSIconButton {
                    objectName: "iconbutton-disabled"
                    symbol: "pencil"
                    enabled: false
                    tooltip: "Edit"
                    onClicked: gallery.record(objectName)
                }
            }
        }

        DSSection {
            width: parent.width
            title: "Empty states"
            subtitle: "With an action; a title without action; an action without title; no description"

            Row {
                spacing: 12

                DSEmptyState {
                    objectName: "empty-action"
                    width: 220
                    height: 260
                    symbol: "clock"
                    title: "No history yet"
                    description: "Your prompt generations will appear here"
                    actionTitle: "Refresh"
                    action: function () { gallery.record("empty-action") }
                }

                DSEmptyState {
                    objectName: "empty-title-only"
                    width: 220
                    height: 260
                    symbol: "heart"
                    title: "No favorites yet"
                    description: "Add prompts to favorites"
                    actionTitle: "Browse"
                }

                DSEmptyState {
                    objectName: "empty-action-only"
                    width: 220
                    height: 260
                    symbol: "lightbulb"
                    title: "No skills"
                    action: function () { gallery.record("empty-action-only") }
                }

                DSEmptyState {
                    objectName: "empty-plain"
                    width: 220
                    height: 260
                    symbol: "magnifyingglass"
                    title: "Nothing found"
                }
            }
        }

        DSSection {
            width: parent.width
            title: "Rows and settings"

            Item {
                width: 400
                height: 40

                DSHoverHighlight {
                    objectName: "highlight"
                    anchors.fill: parent
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    text: "A row with the hover highlight"
                    font: DSFonts.body
                    color: DSColors.label
                }
            }

            SettingsButton {
                objectName: "settings"
                text: "Open settings"
                preAction: function () { gallery.record("settings-preaction") }
                contentItem: Text {
                    text: "Open settings"
                    font: DSFonts.bodyMedium
                    color: DSColors.accent
                }
            }
        }

        DSSection {
            width: parent.width
            title: "Type scale"

            Repeater {
                model: ["largeTitle", "title", "title2", "title3", "headline", "body", "bodyMedium", "caption",
                        "caption2", "code"]

                Text {
                    required property string modelData
                    objectName: "font-" + modelData
                    text: modelData + ": The quick brown fox"
                    font: DSFonts[modelData]
                    color: DSColors.label
                }
            }
        }

        DSSection {
            width: parent.width
            title: "Symbols"

            Flow {
                width: parent.width
                spacing: 10

                Repeater {
                    model: DSSymbols.names

                    Column {
                        required property string modelData
                        width: 84
                        spacing: 2

                        DSSymbol {
                            objectName: "symbol-" + parent.modelData
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: parent.modelData
                            size: 24
                        }

                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideMiddle
                            text: parent.modelData
                            font: DSFonts.caption2
                            color: DSColors.secondaryLabel
                        }
                    }
                }
            }
        }
    }
}
