import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// A request sub-screen (an e-mail sign-in code, a password-reset code), on onboarding's page or in the account
// tab: the address to send it to, the send button and the way back.
ColumnLayout {
    id: screen

    // SignInFlowModel
    required property QtObject flow

    readonly property bool inAccountTab: flow.inAccountTab

    spacing: inAccountTab ? 24 : 16

    AuthHeader {
        symbol: screen.flow.symbol
        tint: screen.flow.orangeTint ? DSColors.warning : DSColors.brand
        title: screen.flow.title
        explanation: screen.flow.explanation
        Layout.fillWidth: true
    }

    Rectangle {
        objectName: "card"
        radius: screen.inAccountTab ? 20 : 16
        color: screen.inAccountTab ? DSColors.controlBackground : DSColors.withAlpha(DSColors.controlBackground, 0.7)
        implicitHeight: card.implicitHeight + 48
        Layout.fillWidth: true

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            DSTextField {
                id: address
                objectName: "requestEmail"
                placeholder: qsTr("Email")
                symbol: "envelope.fill"
                text: screen.flow.requestEmail
                Layout.fillWidth: true
                onTextChanged: screen.flow.requestEmail = text
                onAccepted: screen.flow.sendCode()
                Component.onCompleted: input.forceActiveFocus()
            }
            AuthErrorRow {
                message: screen.flow.errorMessage
                showsSymbol: screen.inAccountTab
            }
            AuthActionButton {
                objectName: "sendCode"
                visible: screen.inAccountTab
                text: screen.flow.actionTitle
                enabled: screen.flow.canSendCode
                isLoading: screen.flow.isLoading
                fillStart: screen.flow.orangeTint ? DSColors.warning : DSColors.brand
                fillEnd: screen.flow.orangeTint ? DSColors.error : DSColors.brandAccent
                onClicked: screen.flow.sendCode()
            }
            DSButton {
                objectName: "sendCodeButton"
                visible: !screen.inAccountTab
                text: screen.flow.actionTitle
                symbol: "paperplane.fill"
                fullWidth: true
                isLoading: screen.flow.isLoading
                isDisabled: screen.flow.requestEmail === ""
                onClicked: screen.flow.sendCode()
            }
        }
    }

    AuthTextButton {
        objectName: "back"
        text: screen.flow.backTitle
        symbol: screen.inAccountTab ? "arrow.left" : ""
        textFont: DSFonts.body
        Layout.alignment: Qt.AlignHCenter
        onClicked: screen.flow.back()
    }
}
