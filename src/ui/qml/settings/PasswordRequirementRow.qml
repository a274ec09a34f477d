import QtQuick
import QtQuick.Controls
import Lumora.Ui

// One rule a new password must meet, checked or not.
Row {
    id: row

    property string text
    property bool isMet: false

    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: text + (isMet ? qsTr(": met") : qsTr(": not met"))

    DSSymbol {
        anchors.verticalCenter: parent.verticalCenter
        name: row.isMet ? "checkmark.circle.fill" : "circle"
        size: 14
        color: row.isMet ? DSColors.success : DSColors.secondaryLabel
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        font: DSFonts.caption
        color: row.isMet ? DSColors.label : DSColors.secondaryLabel
        Accessible.ignored: true
    }
}
