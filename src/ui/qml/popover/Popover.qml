// The status icon's popover: a way to sign in, or the navigation bar over the screen of the chosen tab, with the
// skill editor sheet over everything while it is open.
import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Lumora.Ui

Rectangle {
    id: root

    // PopoverViewModel
    required property QtObject model

    width: 500
    height: 520
    color: DSColors.windowBackground
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Lumora Prompt")

    // Each time the popover opens, the lists are brought up to date.
    Connections {
        target: root.Window.window
        function onVisibleChanged() {
            if (root.Window.window.visible)
                root.model.shown()
        }
    }

    SignedOutScreen {
        objectName: "signedOutScreen"
        anchors.fill: parent
        visible: !root.model.signedIn
    }

    ColumnLayout {
        objectName: "signedInScreen"
        anchors.fill: parent
        visible: root.model.signedIn
        spacing: 0

        NavigationBar {
            Layout.fillWidth: true
            model: root.model
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.model.screen

            DashboardScreen {
                objectName: "dashboardPage"
                model: root.model.dashboard
                popover: root.model
            }

            // The history screen goes here.
            Item {
                objectName: "historyPage"
            }

            // The favourites screen goes here.
            Item {
                objectName: "favoritesPage"
            }

            SkillsScreen {
                objectName: "skillsPage"
                model: root.model.skills
                dashboard: root.model.dashboard
            }
        }
    }

    // The open editor sheet; each is made for one editor model and goes when that one closes.
    property Item sheet: null

    Component {
        id: sheetComponent
        SkillEditorSheet {
            objectName: "skillEditorSheet"
            anchors.fill: parent
        }
    }

    Connections {
        target: root.model.skills
        function onEditorChanged() {
            if (root.sheet !== null) {
                root.sheet.destroy()
                root.sheet = null
            }
            if (root.model.skills.editor !== null)
                root.sheet = sheetComponent.createObject(root, { model: root.model.skills.editor })
        }
    }
}
