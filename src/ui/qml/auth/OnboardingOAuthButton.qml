import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumora.Ui

// Onboarding's compact provider button: the provider's mark (a spinner while its sign-in runs) and its name.
T.AbstractButton {
    id: button

    // "google" or "apple"
    required property string provider
    property bool isLoading: false

    readonly property bool isApple: provider === "apple"

    text: isApple ? qsTr("Apple") : qsTr("Google")
    enabled: !isLoading
    implicitHeight: 36
    implicitWidth: content.implicitWidth + 24
    Layout.fillWidth: true
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Sign in with %1").arg(text)
    Accessible.onPressAction: if (enabled) clicked()

    contentItem: Item {
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            Item {
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                DSSpinner {
                    objectName: "spinner"
                    visible: button.isLoading
                    anchors.centerIn: parent
                    width: 20 * 0.7
                    height: width
                    color: DSColors.secondaryLabel
                }
                GoogleLogo {
                    visible: !button.isLoading && !button.isApple
                    anchors.fill: parent
                }
                DSSymbol {
                    visible: !button.isLoading && button.isApple
                    anchors.centerIn: parent
                    name: "apple.logo"
                    size: 14
                    color: DSColors.label
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                color: DSColors.label
                font: DSFonts.caption
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        radius: 10
        color: DSColors.textBackground
        border.width: 1
        border.color: button.visualFocus ? DSColors.accent : DSColors.isDark ? Qt.rgba(1, 1, 1, 0.1)
                                                                            : DSColors.separator
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: DSColors.accent
            opacity: button.down ? 0.16 : button.hovered && button.enabled ? 0.08 : 0
        }
    }
}
