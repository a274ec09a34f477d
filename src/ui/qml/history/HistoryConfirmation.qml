import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// A question before a deletion, over the whole window: the title, the message, "Cancel" and the destructive
// button. Escape or a click outside cancels; Cancel has the focus, so Enter on its own never deletes.
Popup {
    id: dialog

    property string title
    property string message
    property string actionTitle

    signal confirmed()
    signal cancelled()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(360, parent ? parent.width - 48 : 360)
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Closing by Escape or outside press is a cancel; the buttons close it themselves.
    property bool answered: false
    onAboutToShow: {
        answered = false
        cancelButton.forceActiveFocus()
    }
    onClosed: if (!answered) cancelled()

    function answer(confirm) {
        answered = true
        close()
        if (confirm)
            confirmed()
        else
            cancelled()
    }

    background: Rectangle {
        radius: 12
        color: DSColors.windowBackground
        border.width: 1
        border.color: DSColors.separator
    }

    contentItem: ColumnLayout {
        spacing: 12

        Text {
            objectName: "confirmationTitle"
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: DSColors.label
            font: DSFonts.headline
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            objectName: "confirmationMessage"
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: DSColors.secondaryLabel
            font: DSFonts.body
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            spacing: 8

            DSButton {
                id: cancelButton
                objectName: "confirmationCancel"
                text: qsTr("Cancel")
                variant: DSButton.Secondary
                size: DSButton.Small
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: dialog.answer(false)
            }
            DSButton {
                objectName: "confirmationAction"
                text: dialog.actionTitle
                variant: DSButton.Destructive
                size: DSButton.Small
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: dialog.answer(true)
            }
        }
    }
}
