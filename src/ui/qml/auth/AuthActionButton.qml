import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumora.Ui

// The full-width action of a sign-in or account card: white words on a gradient while it can run (`filled`),
// grey otherwise; a white spinner beside the words while its call runs. Whether it can be pressed is `enabled`.
T.AbstractButton {
    id: button

    property bool isLoading: false
    property bool filled: enabled
    property color fillStart: DSColors.brand
    property color fillEnd: DSColors.brandAccent

    implicitHeight: 44
    implicitWidth: content.implicitWidth + 32
    Layout.fillWidth: true
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    contentItem: Item {
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            DSSpinner {
                objectName: "spinner"
                visible: button.isLoading
                anchors.verticalCenter: parent.verticalCenter
                width: 20 * 0.8
                height: width
                color: "white"
            }
            Text {
                objectName: "title"
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                color: "white"
                font: DSFonts.bodyMedium
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        objectName: "fill"
        radius: 14
        color: Qt.rgba(0.56, 0.56, 0.58, 0.5)
        gradient: button.filled ? fillGradient : null

        Gradient {
            id: fillGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: button.fillStart }
            GradientStop { position: 1; color: button.fillEnd }
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "black"
            opacity: button.down ? 0.16 : button.hovered && button.enabled ? 0.08 : 0
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: DSColors.withAlpha(DSColors.accent, 0.5)
            visible: button.visualFocus
        }
    }
}
