// A small tag beside a skill's name: its text in `tint` on the same colour at 15 %.
import QtQuick
import Lumora.Ui

Rectangle {
    property alias text: label.text
    property color tint: DSColors.brand

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 4
    color: DSColors.withAlpha(tint, 0.15)
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Text {
        id: label
        anchors.centerIn: parent
        font.family: DSFonts.family
        font.pointSize: 10
        font.weight: Font.Medium
        color: parent.tint
        Accessible.ignored: true
    }
}
