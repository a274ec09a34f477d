import QtQuick
import Lumora.Ui

// A small live waveform: one red bar per height, 2 points wide with 2 points between them, vertically centred.
// Height changes ease out over 0.1 s. The ease is stepped at the rate the heights arrive (20 a second while
// recording) rather than at the display's frame rate: each new set of heights moves every bar three quarters of the
// way to it, which is where an out-quad ease of 0.1 s stands after one 0.05 s step. Animating every frame would
// redraw the popover 60 times a second for as long as the user speaks.
Row {
    id: waveform

    // Bar heights in points, computed by the view model from the input level.
    property var heights: []
    // What the bars show: the heights, eased.
    property var shownHeights: []

    onHeightsChanged: {
        const eased = [];
        for (let index = 0; index < heights.length; ++index) {
            const from = index < shownHeights.length ? shownHeights[index] : heights[index];
            eased.push(from + 0.75 * (heights[index] - from));
        }
        shownHeights = eased;
    }

    spacing: 2
    Accessible.ignored: true

    Repeater {
        model: waveform.shownHeights.length

        Rectangle {
            required property int index

            anchors.verticalCenter: parent.verticalCenter
            width: 2
            height: waveform.shownHeights[index]
            radius: 1
            color: DSColors.error
        }
    }
}
