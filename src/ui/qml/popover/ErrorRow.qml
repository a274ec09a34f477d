// A failure's message under the controls that made it, with a warning symbol; hidden while there is none.
import QtQuick
import Lumora.Ui

Row {
    id: row

    property string message

    visible: message !== ""
    spacing: 4

    DSSymbol {
        anchors.top: parent.top
        name: "exclamationmark.triangle.fill"
        size: 12
        color: DSColors.error
    }
    Text {
        objectName: "errorMessage"
        width: row.width - 16
        text: row.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: DSFonts.caption
        color: DSColors.error
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
