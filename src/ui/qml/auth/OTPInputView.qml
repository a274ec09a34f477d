import QtQuick
import Lumora.Ui

// A code entry: a hidden one-line field that holds the keyboard focus, under a row of digit boxes that show what
// it holds. Typing, Backspace and pasting go to the field; what the user changed is reported with `edited`, and
// the field always shows `code` (the kept digits) afterwards. Clicking the boxes, and showing the view, focuses
// the field.
Item {
    id: view

    property int length: 8
    property string code: ""
    property bool hasError: false
    property bool isDisabled: false

    signal edited(string text)

    implicitWidth: boxes.implicitWidth
    implicitHeight: boxes.implicitHeight
    activeFocusOnTab: false

    function focusField() {
        field.forceActiveFocus()
    }

    TextInput {
        id: field
        objectName: "codeField"
        width: 1
        height: 1
        opacity: 0.01
        text: view.code
        readOnly: view.isDisabled
        activeFocusOnTab: true
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
        Accessible.role: Accessible.EditableText
        Accessible.name: qsTr("Verification code")
        Accessible.description: qsTr("%1 digits").arg(view.length)
        onTextEdited: {
            view.edited(text)
            // A refused character is not kept: show the kept digits again (this also keeps the binding's value).
            if (text !== view.code) {
                text = view.code
            }
        }
    }

    // The field's text is set by hand above, which ends its binding: follow `code` from here on.
    Connections {
        target: view
        function onCodeChanged() {
            if (field.text !== view.code) {
                field.text = view.code
            }
        }
    }

    Row {
        id: boxes
        spacing: 8

        Repeater {
            model: view.length
            OTPDigitBox {
                required property int index
                objectName: "box" + index
                digit: view.code.charAt(index)
                isFocused: field.activeFocus && view.code.length === index
                hasError: view.hasError
                isDisabled: view.isDisabled
            }
        }
    }

    MouseArea {
        anchors.fill: boxes
        onClicked: field.forceActiveFocus()
    }

    Component.onCompleted: field.forceActiveFocus()
}
