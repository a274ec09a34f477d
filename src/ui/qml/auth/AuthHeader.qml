import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The head of a sub-screen: its symbol in a tinted circle (none without a symbol), the title and the
// explanation, centred.
ColumnLayout {
    id: header

    property string symbol
    property color tint: DSColors.brand
    property string title
    property string explanation

    spacing: 12

    Rectangle {
        visible: header.symbol !== ""
        width: 72
        height: 72
        radius: 36
        color: DSColors.withAlpha(header.tint, 0.15)
        Layout.alignment: Qt.AlignHCenter
        DSSymbol {
            anchors.centerIn: parent
            name: header.symbol
            size: 28
            color: header.tint
        }
    }
    Label {
        objectName: "title"
        text: header.title
        font: DSFonts.title2
        color: DSColors.label
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Label {
        objectName: "explanation"
        visible: header.explanation !== ""
        text: header.explanation
        font: DSFonts.body
        color: DSColors.secondaryLabel
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
