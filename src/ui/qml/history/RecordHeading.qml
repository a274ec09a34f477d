import QtQuick
import QtQuick.Layouts
import Lumora.Ui

// The first line of a record's row: the skill's badge when it has one, then the date at the end.
RowLayout {
    id: heading

    property string skillName
    property string date
    property font dateFont: DSFonts.caption
    property color dateColor: DSColors.secondaryLabel

    spacing: 8

    DSBadge {
        objectName: "skillBadge"
        visible: heading.skillName !== ""
        text: heading.skillName
    }
    Item { Layout.fillWidth: true }
    Text {
        objectName: "date"
        text: heading.date
        textFormat: Text.PlainText
        color: heading.dateColor
        font: heading.dateFont
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
