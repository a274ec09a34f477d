import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// A code-entry sub-screen (confirmation, sign-in code, reset code), on onboarding's page or in the account tab:
// where the code went, the digit boxes, the failure, "Verifying..." while the code is checked, the resend link and
// the way back.
ColumnLayout {
    id: screen

    // SignInFlowModel
    required property QtObject flow

    spacing: 12

    AuthHeader {
        symbol: screen.flow.symbol
        tint: screen.flow.orangeTint ? DSColors.warning : DSColors.brand
        title: screen.flow.title
        Layout.fillWidth: true
    }
    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        Label {
            text: qsTr("Enter the 8-digit code sent to")
            font: DSFonts.body
            color: DSColors.secondaryLabel
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Label {
            objectName: "codeAddress"
            text: screen.flow.codeAddress
            font: DSFonts.bodyMedium
            color: DSColors.label
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    OTPInputView {
        id: code
        objectName: "codeEntry"
        length: screen.flow.codeLength
        code: screen.flow.otpCode
        hasError: screen.flow.otpHasError
        isDisabled: screen.flow.isLoading
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        onEdited: text => screen.flow.otpCode = text
    }
    AuthErrorRow {
        message: screen.flow.errorMessage
        showsSymbol: screen.flow.inAccountTab
        centred: true
        Layout.fillWidth: false
        Layout.maximumWidth: screen.width
        Layout.alignment: Qt.AlignHCenter
    }
    RowLayout {
        objectName: "verifying"
        visible: screen.flow.isLoading
        spacing: 8
        Layout.alignment: Qt.AlignHCenter
        DSSpinner {
            Layout.preferredWidth: 20 * 0.8
            Layout.preferredHeight: 20 * 0.8
            color: DSColors.secondaryLabel
        }
        Label {
            text: qsTr("Verifying...")
            font: DSFonts.caption
            color: DSColors.secondaryLabel
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    OTPResendView {
        countdown: screen.flow.countdown
        Layout.alignment: Qt.AlignHCenter
        onResendRequested: {
            screen.flow.resend()
            code.focusField()
        }
    }
    Label {
        visible: screen.flow.showsLinkHint
        text: qsTr("Or click the link in your email")
        font: DSFonts.caption
        color: DSColors.tertiaryLabel
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    // The account tab's way back is a plain text button, onboarding's a ghost button.
    AuthTextButton {
        objectName: "back"
        visible: screen.flow.inAccountTab
        text: screen.flow.backTitle
        color: DSColors.secondaryLabel
        textFont: DSFonts.body
        Layout.alignment: Qt.AlignHCenter
        onClicked: screen.flow.back()
    }
    DSButton {
        objectName: "backButton"
        visible: !screen.flow.inAccountTab
        text: screen.flow.backTitle
        variant: DSButton.Ghost
        Layout.alignment: Qt.AlignHCenter
        onClicked: screen.flow.back()
    }
}
