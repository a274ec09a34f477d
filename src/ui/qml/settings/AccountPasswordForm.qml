import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// A new password twice, with its rules: the change of a signed-in user ("Cancel" and "Update"), or the new
// password after a recovery ("Update Password").
ColumnLayout {
    id: form

    // AccountSettingsModel
    required property QtObject model
    property bool recovery: false

    spacing: 24

    ColumnLayout {
        spacing: 8
        Layout.alignment: Qt.AlignHCenter
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 72
            height: 72
            radius: 36
            color: DSColors.withAlpha(form.recovery ? DSColors.success : DSColors.info, 0.15)
            DSSymbol {
                anchors.centerIn: parent
                name: form.recovery ? "lock.shield.fill" : "key.fill"
                size: 28
                color: form.recovery ? DSColors.success : DSColors.info
            }
        }
        Label {
            objectName: "passwordTitle"
            text: form.recovery ? qsTr("Set New Password") : qsTr("Change Password")
            font: DSFonts.title2
            color: DSColors.label
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            text: form.recovery ? qsTr("Create a strong password for your account")
                                : qsTr("Enter a new password for your account")
            font: DSFonts.body
            color: DSColors.secondaryLabel
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 48
        radius: 20
        color: DSColors.controlBackground

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            DSTextField {
                objectName: "newPassword"
                placeholder: qsTr("New Password")
                symbol: "lock.fill"
                isSecure: true
                text: form.model.newPassword
                onTextChanged: form.model.newPassword = text
                onAccepted: form.model.updatePassword()
                Layout.fillWidth: true
            }
            DSTextField {
                objectName: "confirmPassword"
                placeholder: qsTr("Confirm Password")
                symbol: "lock.fill"
                isSecure: true
                text: form.model.confirmPassword
                onTextChanged: form.model.confirmPassword = text
                onAccepted: form.model.updatePassword()
                Layout.fillWidth: true
            }
            Column {
                spacing: 4
                leftPadding: 4
                PasswordRequirementRow {
                    objectName: "ruleLength"
                    text: qsTr("At least 6 characters")
                    isMet: form.model.hasMinimumLength
                }
                PasswordRequirementRow {
                    objectName: "ruleMatch"
                    text: qsTr("Passwords match")
                    isMet: form.model.passwordsMatch
                }
            }
            AccountMessage {
                objectName: "passwordError"
                text: form.model.errorMessage
            }
            AccountMessage {
                objectName: "passwordSuccess"
                text: form.model.successMessage
                isError: false
            }
            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                DSButton {
                    objectName: "cancelPassword"
                    visible: !form.recovery
                    text: qsTr("Cancel")
                    variant: DSButton.Secondary
                    size: DSButton.Large
                    fullWidth: true
                    onClicked: form.model.cancelChangePassword()
                }
                DSButton {
                    objectName: "updatePassword"
                    text: form.recovery ? qsTr("Update Password") : qsTr("Update")
                    size: DSButton.Large
                    fullWidth: true
                    isLoading: form.model.isLoading
                    isDisabled: !form.model.isPasswordValid
                    onClicked: form.model.updatePassword()
                }
            }
        }
    }
}
