import QtQuick
import Lumora.Ui

// A titled group: the title, an optional subtitle, then the nested content 12 below.
Column {
    id: section

    property string title
    property string subtitle: ""
    default property alias content: body.data

    spacing: 12

    Column {
        spacing: 4

        Text {
            objectName: "title"
            text: section.title
            textFormat: Text.PlainText
            color: DSColors.label
            font: DSFonts.headline
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            objectName: "subtitle"
            visible: section.subtitle !== ""
            text: section.subtitle
            textFormat: Text.PlainText
            color: DSColors.tertiaryLabel
            font: DSFonts.caption2
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Column {
        id: body
        width: section.width
        spacing: section.spacing
    }
}
