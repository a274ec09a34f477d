import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// A failure in red under the inputs, with the warning symbol unless `showsSymbol` is off.
RowLayout {
    id: row

    property string message
    property bool showsSymbol: true
    property bool centred: false

    visible: message !== ""
    spacing: 4
    Layout.fillWidth: true
    Layout.leftMargin: 4
    Layout.rightMargin: 4

    DSSymbol {
        visible: row.showsSymbol
        name: "exclamationmark.triangle.fill"
        size: 14
        color: DSColors.error
        Layout.alignment: Qt.AlignTop
    }
    Label {
        objectName: "errorMessage"
        text: row.message
        font: DSFonts.caption
        color: DSColors.error
        wrapMode: Text.WordWrap
        horizontalAlignment: row.centred ? Text.AlignHCenter : Text.AlignLeft
        Layout.fillWidth: !row.centred
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
