// Behind a tab button: the accent colour at 20 % when selected, a faint tint while hovered, and the focus ring.
import QtQuick
import Lumora.Ui

Rectangle {
    required property Item button
    required property bool isSelected
    required property bool isHovered

    radius: 6
    color: isSelected ? DSColors.withAlpha(DSColors.accent, 0.2)
                      : isHovered ? DSColors.withAlpha(DSColors.secondaryLabel, 0.1) : "transparent"

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "transparent"
        border.width: 2
        border.color: DSColors.withAlpha(DSColors.accent, 0.5)
        visible: button.visualFocus
    }
}
