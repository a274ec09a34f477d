// The settings window: four tabs, the one showing chosen by the model (which serves other screens' requests).
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

Page {
    id: root

    // SettingsViewModel
    required property QtObject model

    width: 520
    height: 480
    // A page is a tab to assistive technologies unless told otherwise; this one is the window's content.
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Settings")

    background: Rectangle {
        color: DSColors.windowBackground
    }

    Component.onCompleted: root.model.windowShown()

    header: TabBar {
        id: tabs
        currentIndex: root.model.selectedTab
        onCurrentIndexChanged: root.model.selectedTab = currentIndex
        Accessible.role: Accessible.PageTabList
        Accessible.name: qsTr("Settings sections")

        background: Rectangle {
            color: DSColors.windowBackground
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: DSColors.separator
            }
        }

        Repeater {
            model: root.model.tabTitles
            TabButton {
                id: tab
                required property string modelData
                required property int index
                objectName: "tab" + modelData
                text: modelData
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                // A press selects the tab, as a click does.
                Accessible.onPressAction: {
                    tab.checked = true;
                    tab.clicked();
                }

                background: Rectangle {
                    color: tab.checked ? DSColors.controlBackground : "transparent"
                    radius: 6
                }

                contentItem: ColumnLayout {
                    spacing: 2
                    DSSymbol {
                        name: root.model.tabSymbols[tab.index]
                        size: 18
                        color: tab.checked ? DSColors.accent : DSColors.secondaryLabel
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Label {
                        text: tab.text
                        font: DSFonts.caption
                        color: tab.checked ? DSColors.accent : DSColors.label
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: root.model.selectedTab

        AccountTab {
            objectName: "pageAccount"
            Accessible.role: Accessible.PropertyPage
            Accessible.name: root.model.tabTitles[0]
        }
        InstructionsTab {
            objectName: "pageInstructions"
            Accessible.role: Accessible.PropertyPage
            Accessible.name: root.model.tabTitles[1]
        }
        ShortcutsTab {
            objectName: "pageShortcuts"
            Accessible.role: Accessible.PropertyPage
            Accessible.name: root.model.tabTitles[2]
        }
        GeneralTab {
            objectName: "pageGeneral"
            Accessible.role: Accessible.PropertyPage
            Accessible.name: root.model.tabTitles[3]
        }
    }
}
