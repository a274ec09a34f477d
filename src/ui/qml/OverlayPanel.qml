import QtQuick
import Lumora.Ui

// The floating status panel: the status icon and a one-line message on a rounded card, tinted by the status over
// a translucent backdrop. The window around it is transparent. It shows the overlay's view model, `Overlay`.
Item {
    id: panel

    readonly property color tint: Overlay.status === Overlay.Processing ? DSColors.info
                                : Overlay.status === Overlay.Success ? DSColors.success
                                : Overlay.status === Overlay.Error ? DSColors.error
                                : "transparent"

    width: 300
    height: 60
    opacity: 0

    // The window is kept between runs: each time it is shown, the fade-in starts over. A panel drawn offscreen has
    // no window to show and restarts the fade-in by its name.
    Window.onVisibilityChanged: {
        if (Window.visibility !== Window.Hidden)
            fadeIn.restart()
    }

    NumberAnimation {
        id: fadeIn
        objectName: "fadeIn"
        target: panel
        property: "opacity"
        from: 0
        to: 1
        duration: 200
    }

    Rectangle {
        objectName: "backdrop"
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(0.93, 0.93, 0.95, 0.35)
        border.color: Qt.rgba(1, 1, 1, 0.18)
        border.width: 1
    }

    Rectangle {
        objectName: "tint"
        anchors.fill: parent
        radius: 12
        color: panel.tint
        opacity: 0.9
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12

        Item {
            id: iconSlot
            width: 20
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            visible: Overlay.status !== Overlay.Idle

            DSSpinner {
                objectName: "spinner"
                anchors.centerIn: parent
                width: 16
                height: 16
                color: "white"
                visible: Overlay.showsSpinner
            }

            DSSymbol {
                objectName: "symbol"
                anchors.centerIn: parent
                name: Overlay.symbol
                size: 18
                color: "white"
                visible: Overlay.symbol !== ""
            }
        }

        Text {
            objectName: "message"
            width: parent.width - (iconSlot.visible ? iconSlot.width + parent.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: Overlay.message
            textFormat: Text.PlainText
            color: "white"
            font: DSFonts.bodyMedium
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
