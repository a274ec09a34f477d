// The title over a group of rows: small, secondary and tracked out.
import QtQuick
import Lumora.Ui

Text {
    font.family: DSFonts.caption2.family
    font.pointSize: DSFonts.caption2.pointSize
    font.weight: DSFonts.caption2.weight
    font.letterSpacing: 0.5
    color: DSColors.secondaryLabel
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
