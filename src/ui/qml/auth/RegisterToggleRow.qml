import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// "Don't have an account? Register", or "Already have an account? Sign In" while registering.
RowLayout {
    id: row

    // SignInFlowModel
    required property QtObject flow
    property font textFont: DSFonts.caption

    spacing: 4

    Label {
        text: row.flow.isRegistering ? qsTr("Already have an account?") : qsTr("Don't have an account?")
        font: row.textFont
        color: DSColors.secondaryLabel
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AuthTextButton {
        objectName: "toggleRegistering"
        text: row.flow.isRegistering ? qsTr("Sign In") : qsTr("Register")
        textFont: row.textFont
        semibold: true
        onClicked: row.flow.toggleRegistering()
    }
}
