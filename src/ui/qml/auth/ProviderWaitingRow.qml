import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// While a provider sign-in waits for the browser: says so, with a "Cancel" that ends the attempt.
RowLayout {
    id: row

    // SignInFlowModel
    required property QtObject flow

    visible: flow.waitingText !== ""
    spacing: 8
    Layout.fillWidth: true

    DSSpinner {
        width: 14
        height: 14
        color: DSColors.secondaryLabel
        Layout.preferredWidth: 14
        Layout.preferredHeight: 14
    }
    Label {
        objectName: "waitingText"
        text: row.flow.waitingText
        font: DSFonts.caption
        color: DSColors.secondaryLabel
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AuthTextButton {
        objectName: "cancelProvider"
        text: qsTr("Cancel")
        Accessible.name: qsTr("Cancel browser sign-in")
        onClicked: row.flow.cancelProviderSignIn()
    }
}
