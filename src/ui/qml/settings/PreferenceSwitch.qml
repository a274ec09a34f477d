import QtQuick
import QtQuick.Controls
import Lumora.Ui

// A switch with its label, drawn from the shared palette (DSColors) so that it reads in the light and the dark theme
// alike: a rounded track in the accent colour when on and a grey one when off, a white knob, the label in the label
// colour. Pressed by a screen reader, it toggles as a click does.
Switch {
    id: control

    font: DSFonts.body
    spacing: 10
    Accessible.name: text
    Accessible.onPressAction: toggle(), toggled()

    indicator: Rectangle {
        implicitWidth: 36
        implicitHeight: 20
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: height / 2
        color: control.checked ? DSColors.accent : DSColors.tertiaryLabel

        Rectangle {
            width: 16
            height: 16
            radius: 8
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            color: "white"
            Behavior on x {
                NumberAnimation { duration: 120 }
            }
        }
        // The keyboard focus.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: DSColors.withAlpha(DSColors.accent, 0.5)
            visible: control.visualFocus
        }
    }

    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: DSColors.label
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
