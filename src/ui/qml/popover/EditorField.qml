// One field of the skill editor: its label (with a character counter for the instructions) over the controls
// placed in it.
import QtQuick
import QtQuick.Layouts
import Lumora.Ui

ColumnLayout {
    id: field

    property string label
    property string counter: ""
    property bool counterOverLimit: false

    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        Text {
            text: field.label
            font: DSFonts.caption
            color: DSColors.secondaryLabel
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: field.counter !== "" ? "counter" : ""
            visible: field.counter !== ""
            text: field.counter
            font: DSFonts.caption2
            color: field.counterOverLimit ? DSColors.error : DSColors.secondaryLabel
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Characters: %1").arg(text)
        }
    }
}
