import QtQuick
import Lumora.Ui

// One digit of a code entry: the digit, a blue outline where the next digit goes, red ones after a rejected code.
Rectangle {
    id: box

    property string digit: ""
    property bool isFocused: false
    property bool hasError: false
    property bool isDisabled: false

    implicitWidth: 36
    implicitHeight: 48
    radius: 10
    color: DSColors.withAlpha(DSColors.textBackground, isDisabled ? 0.5 : 1)
    border.width: isFocused ? 2 : 1
    border.color: hasError ? DSColors.error : isFocused ? DSColors.brand : DSColors.separator

    Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.InOutQuad } }
    Behavior on border.width { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }

    Text {
        objectName: "digit"
        anchors.centerIn: parent
        text: box.digit
        textFormat: Text.PlainText
        color: DSColors.label
        font.family: "monospace"
        font.pointSize: 20
        font.weight: Font.DemiBold
    }
}
