import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Lumora.Ui

// The voice control: a round microphone button (start, then stop and transcribe), while recording a waveform, the
// elapsed time and a cancel button, while transcribing a spinner, and the last failure beside them. `compact` is
// the small size the dashboard's input uses.
Item {
    id: root

    // VoiceInputViewModel
    required property QtObject model
    property bool compact: false
    // The widest the failure message may get before it is elided (its whole text is its tooltip).
    property real messageWidth: 260

    readonly property real buttonSize: compact ? 28 : 44
    readonly property bool recording: model.isRecording
    readonly property bool shown: visible && Window.window !== null && Window.window.visible

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(row.implicitHeight, buttonSize)

    onShownChanged: root.model.onScreen = shown
    Component.onCompleted: root.model.onScreen = shown

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        T.AbstractButton {
            id: microphone

            objectName: "microphoneButton"
            anchors.verticalCenter: parent.verticalCenter
            width: root.buttonSize
            height: root.buttonSize
            enabled: root.model.buttonEnabled
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            onClicked: root.model.toggleRecording()

            Accessible.role: Accessible.Button
            Accessible.name: root.model.buttonName
            Accessible.description: root.model.buttonTooltip
            Accessible.onPressAction: if (enabled) clicked()

            ToolTip.visible: hovered && root.model.buttonTooltip !== ""
            ToolTip.text: root.model.buttonTooltip
            ToolTip.delay: 600

            background: Rectangle {
                objectName: "microphoneFill"
                radius: width / 2
                color: root.model.isTranscribing ? DSColors.tertiaryLabel
                     : root.recording ? DSColors.error
                     : root.model.recorderFailed ? DSColors.warning
                     : DSColors.accent

                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: "white"
                    opacity: microphone.down ? 0.2 : microphone.hovered ? 0.1 : 0
                    // Out of the scene while clear: a clear rectangle would still get a render node and its memory.
                    visible: opacity > 0
                }

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: width / 2
                    color: "transparent"
                    border.width: 2
                    border.color: DSColors.withAlpha(DSColors.accent, 0.5)
                    visible: microphone.visualFocus
                }
            }

            contentItem: Item {
                DSSymbol {
                    anchors.centerIn: parent
                    name: "mic.fill"
                    size: root.compact ? 12 : 18
                    color: "white"
                    visible: !root.recording
                }

                Rectangle {
                    objectName: "stopSquare"
                    anchors.centerIn: parent
                    width: root.compact ? 10 : 16
                    height: width
                    radius: 2
                    color: "white"
                    visible: root.recording
                }
            }
        }

        Rectangle {
            objectName: "recordingIndicator"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.recording
            width: indicator.implicitWidth + 16
            height: indicator.implicitHeight + 8
            radius: 6
            color: DSColors.withAlpha(DSColors.error, 0.1)

            Row {
                id: indicator

                anchors.centerIn: parent
                spacing: 4

                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 16

                    WaveformView {
                        objectName: "waveform"
                        anchors.centerIn: parent
                        heights: root.model.waveformHeights
                    }
                }

                Label {
                    objectName: "elapsedTime"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.elapsedText
                    font: Qt.font({ family: "monospace", pointSize: 11 })
                    color: DSColors.error
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Recording time %1").arg(text)
                }

                DSIconButton {
                    objectName: "cancelRecordingButton"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 18
                    implicitHeight: 18
                    symbol: "xmark.circle.fill"
                    size: 14
                    color: DSColors.secondaryLabel
                    tooltip: qsTr("Cancel recording")
                    onClicked: root.model.cancelRecording()
                }
            }
        }

        DSSpinner {
            objectName: "transcribingSpinner"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.isTranscribing
            width: 20 * 0.6
            height: 20 * 0.6
            Accessible.name: qsTr("Transcribing")
        }

        Label {
            id: failure

            objectName: "failureMessage"
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== "" && !root.recording
            text: root.model.failureMessage
            width: Math.min(implicitWidth, root.messageWidth)
            elide: Text.ElideRight
            maximumLineCount: 1
            font: DSFonts.caption2
            color: DSColors.error
            Accessible.role: Accessible.StaticText
            Accessible.name: text

            HoverHandler {
                id: failureHover
            }
            ToolTip.visible: failureHover.hovered && failure.truncated
            ToolTip.text: failure.text
        }
    }
}
