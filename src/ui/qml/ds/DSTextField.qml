import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// A one-line text entry on the text background, with an optional leading symbol. A secure one starts masked and
// has an eye button that shows or hides the text; the typed text stays. `text` is the entry's text, two-way.
Rectangle {
    id: field

    property alias text: entry.text
    property string placeholder
    property string symbol: ""
    property bool isSecure: false
    property bool isPasswordVisible: false
    // The entry itself, for focus and keys.
    readonly property alias input: entry

    signal accepted()

    implicitWidth: 240
    implicitHeight: 36
    radius: 10
    color: DSColors.textBackground
    border.width: 1
    border.color: entry.activeFocus ? DSColors.accent : DSColors.withAlpha(DSColors.separator, 0.5)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        DSSymbol {
            objectName: "symbol"
            visible: field.symbol !== ""
            Layout.preferredWidth: 20
            name: field.symbol
            size: 16
            color: DSColors.secondaryLabel
        }

        TextField {
            id: entry
            objectName: "entry"
            Layout.fillWidth: true
            background: null
            padding: 0
            placeholderText: field.placeholder
            placeholderTextColor: DSColors.tertiaryLabel
            color: DSColors.label
            selectionColor: DSColors.accent
            font: DSFonts.body
            echoMode: field.isSecure && !field.isPasswordVisible ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            Accessible.role: Accessible.EditableText
            Accessible.name: field.placeholder
            onAccepted: field.accepted()
        }

        DSIconButton {
            objectName: "eye"
            visible: field.isSecure
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            symbol: field.isPasswordVisible ? "eye.slash" : "eye"
            size: 16
            color: DSColors.tertiaryLabel
            tooltip: field.isPasswordVisible ? qsTr("Hide password") : qsTr("Show password")
            focusPolicy: Qt.NoFocus
            onClicked: field.isPasswordVisible = !field.isPasswordVisible
        }
    }
}
