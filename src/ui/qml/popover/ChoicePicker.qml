// A drop-down picker of {value, title} entries whose chosen entry is the model's (`index`); choosing one reports it
// through `chosen(index)` and the model decides.
import QtQuick
import QtQuick.Controls
import Lumora.Ui

ComboBox {
    id: picker

    // The entries, each {value, title}, and the one chosen.
    property var choices: []
    property int index: -1
    required property string accessibleName

    signal chosen(int index)

    model: choices
    textRole: "title"
    valueRole: "value"
    Accessible.name: accessibleName

    // The chosen entry's title; the box itself carries the accessible name and value.
    contentItem: Text {
        leftPadding: 8
        rightPadding: picker.indicator ? picker.indicator.width + 4 : 8
        text: picker.displayText
        font: picker.font
        color: picker.enabled ? DSColors.label : DSColors.tertiaryLabel
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    // The model's choice is what the picker shows: after a choice (taken or not), and after new entries, which
    // make the box start over at its first entry.
    function showChosen() {
        if (currentIndex !== index)
            currentIndex = index
    }
    onIndexChanged: showChosen()
    onCountChanged: showChosen()
    onModelChanged: showChosen()
    onCurrentIndexChanged: showChosen()
    Component.onCompleted: showChosen()

    onActivated: (activated) => {
        picker.chosen(activated)
        showChosen()
    }
}
