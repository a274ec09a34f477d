import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// "Didn't receive the code?" over the resend link, or the seconds left until it shows.
ColumnLayout {
    id: resend

    // ResendCountdown
    required property QtObject countdown

    signal resendRequested()

    spacing: 8

    Label {
        text: qsTr("Didn't receive the code?")
        font: DSFonts.caption
        color: DSColors.secondaryLabel
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AuthTextButton {
        objectName: "resendCode"
        visible: resend.countdown.canResend
        text: qsTr("Resend code")
        Layout.alignment: Qt.AlignHCenter
        onClicked: resend.resendRequested()
    }
    Label {
        objectName: "resendWait"
        visible: !resend.countdown.canResend
        text: resend.countdown.waitText
        font: DSFonts.caption
        color: DSColors.tertiaryLabel
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
