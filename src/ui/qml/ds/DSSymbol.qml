import QtQuick
import Lumora.Ui

// A system symbol by name, drawn as one glyph `size` pixels wide and high in `color`. An unknown name draws nothing
// and is reported once: `known` is false.
Text {
    id: symbol

    property string name
    property real size: 16
    readonly property bool known: DSSymbols.ligature(name) !== ""

    text: DSSymbols.ligature(name)
    color: DSColors.label
    font.family: DSSymbols.fontFamily
    font.pixelSize: size
    textFormat: Text.PlainText
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
    // A symbol is decoration: the control around it carries the accessible name.
    Accessible.ignored: true

    onNameChanged: {
        if (name !== "" && DSSymbols.ligature(name) === "")
            console.warn("Unknown symbol:", name)
    }
}
