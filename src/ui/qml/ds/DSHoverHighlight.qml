import QtQuick
import Lumora.Ui

// Put behind a row, filling it: while the pointer is over the row, a rounded tint of the accent colour fades in
// over 0.1 s, and out again when it leaves.
Rectangle {
    readonly property alias isHovered: hover.hovered

    radius: 10
    color: DSColors.accent
    opacity: isHovered ? 0.08 : 0

    Behavior on opacity {
        NumberAnimation { duration: 100; easing.type: Easing.OutQuad }
    }

    HoverHandler {
        id: hover
    }
}
