// The user's picture in a 26-point circle, or the person symbol while it loads, when it fails and without one.
import QtQuick
import Lumora.Ui

Item {
    id: avatar

    // Empty without a picture.
    property url source

    // Set once the picture of `source` has arrived.
    property bool loaded: false
    readonly property bool pictureShown: source.toString() !== "" && loaded

    implicitWidth: 26
    implicitHeight: 26

    Canvas {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        visible: avatar.pictureShown
        onPaint: {
            const context = getContext("2d")
            context.reset()
            if (!avatar.pictureShown)
                return
            context.save()
            context.beginPath()
            context.arc(width / 2, height / 2, width / 2, 0, 2 * Math.PI)
            context.clip()
            context.drawImage(avatar.source, 0, 0, width, height)
            context.restore()
        }
        onImageLoaded: {
            avatar.loaded = avatar.source.toString() !== "" && isImageLoaded(avatar.source)
            requestPaint()
        }
        Component.onCompleted: if (avatar.source.toString() !== "") loadImage(avatar.source)
    }

    onSourceChanged: {
        loaded = false
        if (source.toString() !== "")
            picture.loadImage(source)
        picture.requestPaint()
    }

    DSSymbol {
        objectName: "placeholder"
        anchors.centerIn: parent
        visible: !avatar.pictureShown
        name: "person.circle.fill"
        size: 26
        color: DSColors.secondaryLabel
    }
}
