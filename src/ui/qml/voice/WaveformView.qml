import QtQuick
import Lumora.Ui

// A small live waveform: one red bar per height, 2 points wide with 2 points between them, vertically centred.
// Height changes ease out over 0.1 s.
Row {
    id: waveform

    // Bar heights in points, computed by the view model from the input level.
    property var heights: []

    spacing: 2
    Accessible.ignored: true

    Repeater {
        model: waveform.heights.length

        Rectangle {
            required property int index

            anchors.verticalCenter: parent.verticalCenter
            width: 2
            height: waveform.heights[index]
            radius: 1
            color: DSColors.error

            Behavior on height {
                NumberAnimation {
                    duration: 100
                    easing.type: Easing.OutQuad
                }
            }
        }
    }
}
