import QtQuick
import Lumora.Ui

// The program's mark: the magic wand on the brand gradient in a rounded square.
Rectangle {
    id: logo

    property real cornerRadius: 14

    implicitWidth: 72
    implicitHeight: 72
    radius: cornerRadius
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: DSColors.brand }
        GradientStop { position: 1; color: DSColors.brandAccent }
    }
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Lumora Prompt")

    DSSymbol {
        anchors.centerIn: parent
        name: "wand.and.stars"
        size: logo.width * 0.5
        color: "white"
    }
}
