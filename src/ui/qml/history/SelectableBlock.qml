import QtQuick
import QtQuick.Controls
import Lumora.Ui

// A whole text that can be selected and copied but not edited, with 16 of padding on a rounded fill.
Rectangle {
    id: block

    property alias text: edit.text
    property color fill: DSColors.textBackground
    property string accessibleName

    implicitHeight: edit.implicitHeight + 32
    radius: 10
    color: fill

    TextEdit {
        id: edit
        x: 16
        y: 16
        width: block.width - 32
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        color: DSColors.label
        selectionColor: DSColors.accent
        font: DSFonts.body
        Accessible.role: Accessible.EditableText
        Accessible.name: block.accessibleName
        Accessible.readOnly: true
    }
}
