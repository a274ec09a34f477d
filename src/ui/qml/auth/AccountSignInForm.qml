import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The account tab's sign-in and registration form: the greeting, the providers, then the card with the fields,
// the submit button and the ways to a code; under it the switch between signing in and registering.
ColumnLayout {
    id: form

    // SignInFlowModel
    required property QtObject flow

    spacing: 24

    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        AppLogo {
            cornerRadius: 20
            Layout.alignment: Qt.AlignHCenter
        }
        AuthHeader {
            title: form.flow.title
            explanation: form.flow.explanation
            Layout.fillWidth: true
        }
    }

    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true
        OAuthButton {
            objectName: "google"
            provider: "google"
            isLoading: form.flow.googleLoading
            onClicked: form.flow.signInWithGoogle()
        }
        OAuthButton {
            objectName: "apple"
            provider: "apple"
            isLoading: form.flow.appleLoading
            onClicked: form.flow.signInWithApple()
        }
        ProviderWaitingRow {
            flow: form.flow
        }
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true
        Rectangle { height: 1; color: DSColors.separator; Layout.fillWidth: true }
        Label {
            text: qsTr("or")
            font: DSFonts.caption
            color: DSColors.secondaryLabel
            Accessible.ignored: true
        }
        Rectangle { height: 1; color: DSColors.separator; Layout.fillWidth: true }
    }

    Rectangle {
        objectName: "card"
        radius: 20
        color: DSColors.controlBackground
        implicitHeight: card.implicitHeight + 48
        Layout.fillWidth: true

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            SignInFields {
                flow: form.flow
                Layout.fillWidth: true
            }
            AuthTextButton {
                objectName: "forgotPassword"
                visible: !form.flow.isRegistering
                text: qsTr("Forgot Password?")
                Layout.alignment: Qt.AlignRight
                onClicked: form.flow.requestPasswordReset()
            }
            AuthErrorRow {
                message: form.flow.errorMessage
            }
            AuthActionButton {
                objectName: "submit"
                text: form.flow.submitTitle
                enabled: form.flow.canSubmit
                isLoading: form.flow.isLoading
                onClicked: form.flow.submit()
            }
            AuthTextButton {
                objectName: "signInWithCode"
                visible: !form.flow.isRegistering
                text: qsTr("Sign in with email code")
                Layout.alignment: Qt.AlignHCenter
                onClicked: form.flow.requestSignInCode()
            }
        }
    }

    RegisterToggleRow {
        flow: form.flow
        textFont: DSFonts.body
        Layout.alignment: Qt.AlignHCenter
    }
}
