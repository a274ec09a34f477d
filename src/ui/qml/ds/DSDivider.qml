import QtQuick
import QtQuick.Window
import Lumora.Ui

// A hairline of the separator colour across the full width: one device pixel, half a point on dense screens.
Rectangle {
    implicitWidth: parent ? parent.width : 0
    implicitHeight: Math.max(0.5, 1 / Screen.devicePixelRatio)
    color: DSColors.separator
    Accessible.role: Accessible.Separator
}
