import QtQuick
import QtQuick.Controls
import Lumora.Ui

// A shortcut's field: shows its combination; a click (or Space or Enter) starts recording, the next combination
// pressed is stored, Escape cancels, and leaving the field stops recording.
Button {
    id: recorder

    // ShortcutSettingsModel
    required property QtObject model
    required property int index
    required property string title

    readonly property string name: model.names[index]
    readonly property bool recording: model.recordingName === name

    objectName: "recorder-" + name
    text: recording ? qsTr("Type shortcut…") : model.combinationTexts[index]
    font: DSFonts.bodyMedium
    implicitWidth: Math.max(160, contentItem.implicitWidth + 24)
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("%1 shortcut: %2").arg(title).arg(text)
    Accessible.onPressAction: clicked()

    onClicked: {
        forceActiveFocus();
        model.startRecording(name);
    }
    onActiveFocusChanged: if (!activeFocus && recording) model.cancelRecording()

    Keys.onPressed: event => {
        if (recording)
            event.accepted = model.recordKey(event.nativeScanCode, event.key, event.modifiers);
    }

    background: Rectangle {
        radius: 6
        color: DSColors.textBackground
        border.width: recorder.recording || recorder.visualFocus ? 2 : 1
        border.color: recorder.recording || recorder.visualFocus ? DSColors.accent : DSColors.separator
    }
    contentItem: Text {
        text: recorder.text
        font: recorder.font
        color: recorder.recording ? DSColors.secondaryLabel : DSColors.label
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
