import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// Preferences, the permissions (followed live while the tab is on screen), updates and the version. The column
// scrolls when the desktop's font makes it taller than the window.
ScrollView {
    id: tab

    // GeneralSettingsModel
    readonly property QtObject model: GeneralSettings
    // Polls only while the tab is on screen; belongs to this tab and ends with it.
    readonly property QtObject checker: Permissions.create(tab)

    onVisibleChanged: follow()
    Component.onCompleted: follow()

    function follow() {
        if (visible) {
            model.tabShown();
            checker.startMonitoring();
        } else {
            checker.stopMonitoring();
        }
    }

    contentWidth: availableWidth

    ColumnLayout {
        x: 24
        y: 24
        width: tab.availableWidth - 48
        spacing: 24

        Label {
            text: qsTr("General")
            font: DSFonts.title3
            color: DSColors.label
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        SettingsCard {
            spacing: 16
            PreferenceSwitch {
                id: launchAtLogin
                objectName: "launchAtLogin"
                text: qsTr("Launch at Login")
                checked: tab.model.launchAtLogin
                onToggled: tab.model.launchAtLogin = checked
                Layout.fillWidth: true
                // The model may refuse: the switch shows what is in effect.
                Connections {
                    target: tab.model
                    function onLaunchAtLoginChanged() { launchAtLogin.checked = tab.model.launchAtLogin }
                }
            }
            Label {
                objectName: "launchAtLoginProblem"
                visible: text !== ""
                text: tab.model.launchAtLoginProblem
                font: DSFonts.caption
                color: DSColors.error
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PreferenceSwitch {
                objectName: "showNotifications"
                text: qsTr("Show Notifications")
                checked: tab.model.showNotifications
                onToggled: tab.model.showNotifications = checked
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                Label {
                    text: qsTr("Default Skill")
                    font: DSFonts.body
                    color: DSColors.label
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item {
                    Layout.fillWidth: true
                }
                ChoicePicker {
                    objectName: "defaultSkill"
                    accessibleName: qsTr("Default Skill")
                    choices: tab.model.defaultSkillChoices
                    index: tab.model.defaultSkillIndex
                    onChosen: index => tab.model.defaultSkillIndex = index
                    font: DSFonts.body
                    Layout.preferredWidth: 180
                }
            }
        }

        SettingsCard {
            Label {
                text: qsTr("Permissions")
                font: DSFonts.bodyMedium
                color: DSColors.label
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            PermissionRow {
                objectName: "permissionAccessibility"
                checker: tab.checker
                permission: PermissionGrants.Accessibility
                Layout.fillWidth: true
            }
            PermissionRow {
                objectName: "permissionInputMonitoring"
                checker: tab.checker
                permission: PermissionGrants.InputMonitoring
                Layout.fillWidth: true
            }
            PermissionRow {
                objectName: "permissionMicrophone"
                checker: tab.checker
                permission: PermissionGrants.Microphone
                Layout.fillWidth: true
            }
        }

        SettingsCard {
            Label {
                text: qsTr("Updates")
                font: DSFonts.bodyMedium
                color: DSColors.label
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 4
                    Label {
                        text: qsTr("Check for Updates")
                        font: DSFonts.body
                        color: DSColors.label
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Label {
                        text: qsTr("Download and install new versions")
                        font: DSFonts.caption
                        color: DSColors.secondaryLabel
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                DSButton {
                    objectName: "checkNow"
                    text: qsTr("Check Now")
                    variant: DSButton.Secondary
                    isDisabled: !Updater.canCheckForUpdates
                    onClicked: Updater.checkForUpdates()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 24
            Label {
                objectName: "version"
                text: tab.model.versionText
                font: DSFonts.caption
                color: DSColors.secondaryLabel
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item {
                Layout.fillWidth: true
            }
            DSButton {
                objectName: "about"
                text: qsTr("About")
                variant: DSButton.Ghost
                size: DSButton.Small
                onClicked: tab.model.showAbout()
            }
        }
    }
}
