import QtQuick
import Lumora.Ui

// A shortened record text in a row: at most two lines.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    maximumLineCount: 2
    elide: Text.ElideRight
    font: DSFonts.body
    color: DSColors.label
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
