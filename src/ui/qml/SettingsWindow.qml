// The settings window: four tabs, the one showing chosen by the model (which serves other screens' requests).
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Page {
    id: root

    // SettingsViewModel
    required property QtObject model

    width: 520
    height: 480

    Component.onCompleted: root.model.windowShown()

    header: TabBar {
        id: tabs
        currentIndex: root.model.selectedTab
        onCurrentIndexChanged: root.model.selectedTab = currentIndex
        Accessible.role: Accessible.PageTabList
        Accessible.name: qsTr("Settings sections")

        Repeater {
            model: root.model.tabTitles
            TabButton {
                required property string modelData
                required property int index
                objectName: "tab" + modelData
                text: modelData
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                Accessible.onPressAction: clicked()
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: root.model.selectedTab

        Repeater {
            model: root.model.tabTitles
            Item {
                required property string modelData
                objectName: "page" + modelData
                Accessible.role: Accessible.PropertyPage
                Accessible.name: modelData
            }
        }
    }
}
