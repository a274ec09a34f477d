import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// Onboarding's sign-in and registration form: fields, the ways to a code, the submit button, the providers and
// the switch between signing in and registering.
ColumnLayout {
    id: form

    // SignInFlowModel
    required property QtObject flow

    spacing: 16

    Rectangle {
        objectName: "card"
        radius: 20
        color: DSColors.withAlpha(DSColors.controlBackground, 0.7)
        border.width: 1
        border.color: DSColors.isDark ? Qt.rgba(1, 1, 1, 0.1) : DSColors.withAlpha(DSColors.separator, 0.5)
        implicitHeight: card.implicitHeight + 40
        Layout.fillWidth: true

        // A faint blue-to-purple wash over the card.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: DSColors.withAlpha(DSColors.brand, 0.03) }
                GradientStop { position: 1; color: DSColors.withAlpha(DSColors.brandAccent, 0.03) }
            }
        }

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 20
            spacing: 12

            SignInFields {
                flow: form.flow
                Layout.fillWidth: true
            }
            RowLayout {
                visible: !form.flow.isRegistering
                Layout.fillWidth: true
                AuthTextButton {
                    objectName: "signInWithCode"
                    text: qsTr("Sign in with code")
                    onClicked: form.flow.requestSignInCode()
                }
                Item { Layout.fillWidth: true }
                AuthTextButton {
                    objectName: "forgotPassword"
                    text: qsTr("Forgot Password?")
                    onClicked: form.flow.requestPasswordReset()
                }
            }
            AuthErrorRow {
                message: form.flow.errorMessage
            }
            AuthActionButton {
                objectName: "submit"
                implicitHeight: 40
                text: form.flow.submitTitle
                enabled: form.flow.canSubmit
                isLoading: form.flow.isLoading
                onClicked: form.flow.submit()
            }
            RowLayout {
                spacing: 0
                Layout.fillWidth: true
                Rectangle { height: 1; color: DSColors.separator; Layout.fillWidth: true }
                Label {
                    text: qsTr("or")
                    font: DSFonts.caption
                    color: DSColors.tertiaryLabel
                    leftPadding: 12
                    rightPadding: 12
                    Accessible.ignored: true
                }
                Rectangle { height: 1; color: DSColors.separator; Layout.fillWidth: true }
            }
            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                OnboardingOAuthButton {
                    objectName: "google"
                    provider: "google"
                    isLoading: form.flow.googleLoading
                    onClicked: form.flow.signInWithGoogle()
                }
                OnboardingOAuthButton {
                    objectName: "apple"
                    provider: "apple"
                    isLoading: form.flow.appleLoading
                    onClicked: form.flow.signInWithApple()
                }
            }
            ProviderWaitingRow {
                flow: form.flow
            }
        }
    }

    RegisterToggleRow {
        flow: form.flow
        Layout.alignment: Qt.AlignHCenter
    }
}
