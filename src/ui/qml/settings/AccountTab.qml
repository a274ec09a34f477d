import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The account: one sub-screen at a time, chosen by the account model from the application state (signed in: the
// new password after a recovery, the password change or the profile; signed out: the sign-in forms).
ScrollView {
    id: tab

    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

    ColumnLayout {
        width: tab.availableWidth
        spacing: 20

        // The signed-out sign-in forms take this place.
        Item {
            objectName: "signedOutForms"
            visible: !AppState.isAuthenticated
            Layout.fillWidth: true
            Layout.margins: 24
            implicitHeight: signInHint.implicitHeight
            Label {
                id: signInHint
                width: parent.width
                text: qsTr("Sign in to Lumora Prompt")
                font: DSFonts.title2
                color: DSColors.label
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }
}
