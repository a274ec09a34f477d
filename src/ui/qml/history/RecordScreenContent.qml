import QtQuick
import QtQuick.Controls
import Lumora.Ui

// The body of a records screen in its four states: a spinner with `loadingText` while the first load runs, the
// failure with "Try Again" while nothing was loaded, the empty state, or the list of rows made by `delegate`.
Item {
    id: content

    // RecordScreenModel
    required property QtObject model
    property string loadingText
    property string failedTitle
    property string emptySymbol
    property string emptyTitle
    property string emptyDescription
    property Component delegate
    property real rowSpacing: 12
    readonly property alias list: list

    readonly property string shown: model.contentName

    // The loading and failed states are made only while shown: hidden, they would hold a spinner and a button.
    Loader {
        active: content.shown === "loading"
        anchors.centerIn: parent
        sourceComponent: Column {
            objectName: "loadingState"
            spacing: 16

            DSSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 20 * 1.2
                height: width
                running: visible
            }
            Text {
                objectName: "loadingText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: content.loadingText
                textFormat: Text.PlainText
                color: DSColors.secondaryLabel
                font: DSFonts.body
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Loader {
        active: content.shown === "failed"
        anchors.fill: parent
        sourceComponent: DSEmptyState {
            objectName: "failedState"
            symbol: "exclamationmark.triangle"
            title: content.failedTitle
            description: content.model.errorMessage
            actionTitle: qsTr("Try Again")
            action: function() { content.model.load() }
        }
    }

    DSEmptyState {
        objectName: "emptyState"
        visible: content.shown === "empty"
        anchors.fill: parent
        symbol: content.emptySymbol
        title: content.emptyTitle
        description: content.emptyDescription
    }

    ListView {
        id: list
        objectName: "recordList"
        visible: content.shown === "list"
        anchors.fill: parent
        clip: true
        model: content.model.items
        spacing: content.rowSpacing
        topMargin: 16
        bottomMargin: 16
        delegate: content.delegate
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
            visible: list.contentHeight > list.height
        }
        Accessible.role: Accessible.List
        Accessible.name: content.emptyTitle
    }
}
