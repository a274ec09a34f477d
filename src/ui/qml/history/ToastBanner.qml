import QtQuick
import Lumora.Ui

// The toast at the bottom of a screen: the message on a translucent rounded plate with a soft shadow, sliding up
// from the bottom edge and fading in, and back out when it goes.
Item {
    id: toast

    // Toast
    required property QtObject source
    readonly property bool shown: source.visible
    // The last message, kept while the plate leaves.
    property string text: ""

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: plate.height + 20
    clip: true

    onShownChanged: if (shown) text = source.message
    Connections {
        target: toast.source
        function onMessageChanged() {
            if (toast.source.visible)
                toast.text = toast.source.message
        }
    }

    Rectangle {
        id: shadow
        anchors.fill: plate
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 20
        color: "black"
        opacity: plate.opacity * 0.12
    }

    Rectangle {
        id: plate
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(message.implicitWidth + 32, toast.width - 32)
        height: message.implicitHeight + 24
        y: toast.shown ? 0 : toast.height
        opacity: toast.shown ? 1 : 0
        radius: 20
        color: DSColors.withAlpha(DSColors.windowBackground, 0.97)
        border.width: 1
        border.color: DSColors.separator

        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

        Accessible.role: Accessible.AlertMessage
        Accessible.name: toast.text

        Text {
            id: message
            objectName: "toastText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, toast.width - 64)
            text: toast.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: DSColors.label
            font: DSFonts.body
        }
    }
}
