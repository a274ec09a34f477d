import QtQuick
import Lumora.Ui

// The voice control in its two sizes: on its own, and in compact size at the end of an input field as the
// dashboard shows it.
Rectangle {
    id: frame

    // VoiceInputViewModel
    required property QtObject model

    width: 460
    height: column.implicitHeight + 32
    color: DSColors.windowBackground

    Column {
        id: column

        x: 16
        y: 16
        spacing: 16

        VoiceInputView {
            objectName: "regular"
            model: frame.model
        }

        Rectangle {
            width: 428
            height: 44
            radius: 8
            color: DSColors.textBackground
            border.color: DSColors.separator

            Text {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: frame.model.transcribedText
                color: DSColors.label
                font: DSFonts.body
            }

            VoiceInputView {
                objectName: "compact"
                compact: true
                messageWidth: 200
                model: frame.model
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
