import QtQuick
import Lumora.Ui

// What a list shows when it has nothing: a large symbol, a title, an optional description and, when both an
// action title and an action are given, a button that runs the action. Screens let it fill the free space.
Item {
    id: emptyState

    property string symbol
    property string title
    property string description: ""
    property string actionTitle: ""
    // A function without arguments, or null.
    property var action: null

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.max(0, emptyState.width - 48)
        spacing: 16

        DSSymbol {
            objectName: "symbol"
            anchors.horizontalCenter: parent.horizontalCenter
            name: emptyState.symbol
            size: 48
            font.weight: Font.Light
            color: DSColors.tertiaryLabel
        }

        Column {
            width: parent.width
            spacing: 8

            Text {
                objectName: "title"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: emptyState.title
                textFormat: Text.PlainText
                color: DSColors.secondaryLabel
                font: DSFonts.title3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                objectName: "description"
                visible: emptyState.description !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: emptyState.description
                textFormat: Text.PlainText
                color: DSColors.tertiaryLabel
                font: DSFonts.body
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        DSButton {
            objectName: "action"
            visible: emptyState.actionTitle !== "" && typeof emptyState.action === "function"
            anchors.horizontalCenter: parent.horizontalCenter
            text: emptyState.actionTitle
            variant: DSButton.Secondary
            size: DSButton.Medium
            onClicked: emptyState.action()
        }
    }
}
