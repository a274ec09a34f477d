import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// A failure in red or a success in green under an account form; hidden while empty.
RowLayout {
    id: message

    property string text
    property bool isError: true
    property font font: DSFonts.caption

    visible: text !== ""
    spacing: 4
    Layout.fillWidth: true

    DSSymbol {
        name: message.isError ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
        size: 14
        color: message.isError ? DSColors.error : DSColors.success
    }
    Label {
        objectName: "text"
        text: message.text
        font: message.font
        color: message.isError ? DSColors.error : DSColors.success
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
