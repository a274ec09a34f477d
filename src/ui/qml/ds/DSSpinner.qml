import QtQuick
import Lumora.Ui

// A circular activity indicator in `color`: a faint ring with a turning quarter arc.
Item {
    id: spinner

    property color color: DSColors.accent
    property bool running: visible

    implicitWidth: 20
    implicitHeight: 20
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("Loading")

    Canvas {
        id: arc
        anchors.fill: parent
        onPaint: {
            const context = getContext("2d")
            const line = Math.max(2, width / 8)
            const radius = (Math.min(width, height) - line) / 2
            context.reset()
            context.lineWidth = line
            context.lineCap = "round"
            context.strokeStyle = Qt.rgba(spinner.color.r, spinner.color.g, spinner.color.b, 0.25)
            context.beginPath()
            context.arc(width / 2, height / 2, radius, 0, 2 * Math.PI)
            context.stroke()
            context.strokeStyle = spinner.color
            context.beginPath()
            context.arc(width / 2, height / 2, radius, -Math.PI / 2, 0)
            context.stroke()
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running
        }
    }

    onColorChanged: arc.requestPaint()
}
