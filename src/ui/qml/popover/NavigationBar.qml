// The signed-in popover's top bar: the logo, the tab buttons with the settings gear, and the account area (the
// credit balance and the avatar, both opening the account tab of the settings window).
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

Rectangle {
    id: bar

    // PopoverViewModel
    required property QtObject model

    implicitHeight: 48
    color: DSColors.windowBackground

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 0

        Row {
            spacing: 8
            DSSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "sparkles"
                size: 16
                font.weight: Font.DemiBold
                color: DSColors.brand
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Lumora Prompt")
                font: DSFonts.bodyMedium
                color: DSColors.label
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        Item { Layout.fillWidth: true }

        Rectangle {
            implicitWidth: strip.implicitWidth + 8
            implicitHeight: strip.implicitHeight + 8
            radius: 10
            color: DSColors.withAlpha(DSColors.controlBackground, 0.8)

            Row {
                id: strip
                anchors.centerIn: parent
                spacing: 4

                Repeater {
                    model: bar.model.tabs
                    NavigationTabButton {
                        required property var modelData
                        objectName: "tab" + modelData.title
                        title: modelData.title
                        symbol: modelData.symbol
                        selectedSymbol: modelData.selectedSymbol
                        isSelected: bar.model.selectedTab === modelData.tab
                        onClicked: bar.model.selectedTab = modelData.tab
                    }
                }

                SettingsButton {
                    id: gear
                    objectName: "gear"
                    readonly property bool isSelected: bar.model.selectedTab === 4
                    implicitWidth: 36
                    implicitHeight: 28
                    accessibleName: qsTr("Settings")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Settings")
                    ToolTip.delay: 600
                    contentItem: DSSymbol {
                        name: gear.isSelected ? "gearshape.fill" : "gearshape"
                        size: 14
                        font.weight: gear.isSelected ? Font.DemiBold : Font.Normal
                        color: gear.isSelected ? DSColors.label : DSColors.secondaryLabel
                    }
                    background: TabButtonBackground {
                        button: gear
                        isSelected: gear.isSelected
                        isHovered: false
                    }
                }
            }
        }

        Item { Layout.fillWidth: true }

        Row {
            spacing: 12

            SettingsButton {
                id: credits
                objectName: "creditPill"
                anchors.verticalCenter: parent.verticalCenter
                preAction: bar.model.prepareAccountSettings
                accessibleName: qsTr("Credits: %1").arg(bar.model.creditsText)
                leftPadding: 12
                rightPadding: 12
                topPadding: 4
                bottomPadding: 4
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Click to view profile")
                ToolTip.delay: 600
                contentItem: Row {
                    spacing: 4
                    DSSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "bolt.fill"
                        size: 10
                        color: DSColors.warning
                    }
                    Text {
                        objectName: "creditsText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: bar.model.creditsText
                        font: DSFonts.caption
                        color: DSColors.label
                        Accessible.ignored: true
                    }
                }
                background: Rectangle {
                    radius: 10
                    color: DSColors.withAlpha(DSColors.warning, 0.15)
                    border.width: credits.visualFocus ? 2 : 0
                    border.color: DSColors.withAlpha(DSColors.accent, 0.5)
                }
            }

            SettingsButton {
                id: avatar
                objectName: "avatar"
                anchors.verticalCenter: parent.verticalCenter
                preAction: bar.model.prepareAccountSettings
                accessibleName: qsTr("Profile")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Click to view profile")
                ToolTip.delay: 600
                contentItem: Avatar {
                    source: bar.model.avatarUrl
                }
                background: Rectangle {
                    radius: width / 2
                    color: "transparent"
                    border.width: avatar.visualFocus ? 2 : 0
                    border.color: DSColors.withAlpha(DSColors.accent, 0.5)
                }
            }
        }
    }
}
