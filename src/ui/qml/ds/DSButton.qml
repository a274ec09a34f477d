import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumora.Ui

// The screens' button: a title with an optional symbol, in one of four variants and three sizes. While loading a
// spinner takes the symbol's place, the title stays, and the button ignores clicks at full opacity; a disabled
// one ignores them at half opacity. `clicked` is its action.
T.AbstractButton {
    id: button

    enum Variant { Primary, Secondary, Ghost, Destructive }
    enum Size { Small, Medium, Large }

    property string symbol: ""
    property int variant: DSButton.Primary
    property int size: DSButton.Medium
    property bool isLoading: false
    property bool isDisabled: false
    property bool fullWidth: false

    readonly property bool filled: variant === DSButton.Primary || variant === DSButton.Destructive
    readonly property color foreground: filled ? "white" : DSColors.accent
    readonly property real symbolSize: size === DSButton.Small ? 14 : 16

    enabled: !isDisabled && !isLoading
    opacity: isDisabled ? 0.5 : 1.0
    implicitHeight: size === DSButton.Small ? 28 : size === DSButton.Medium ? 36 : 44
    implicitWidth: content.implicitWidth + leftPadding + rightPadding
    leftPadding: size === DSButton.Small ? 12 : size === DSButton.Medium ? 16 : 20
    rightPadding: leftPadding
    Layout.fillWidth: fullWidth
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight

        Row {
            id: content
            objectName: "content"
            anchors.centerIn: parent
            spacing: 8

            DSSpinner {
                objectName: "spinner"
                visible: button.isLoading
                anchors.verticalCenter: parent.verticalCenter
                width: 20 * 0.7
                height: width
                color: button.foreground
            }

            DSSymbol {
                objectName: "symbol"
                visible: !button.isLoading && button.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                size: button.symbolSize
                color: button.foreground
            }

            Text {
                objectName: "title"
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                color: button.foreground
                font: button.size === DSButton.Small ? DSFonts.caption2 : DSFonts.bodyMedium
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        objectName: "background"
        radius: 10
        color: button.variant === DSButton.Destructive ? DSColors.error : "transparent"
        border.width: button.variant === DSButton.Secondary ? 1 : 0
        border.color: DSColors.accent

        // The brand gradient, leading to trailing edge.
        Rectangle {
            objectName: "brandGradient"
            anchors.fill: parent
            radius: parent.radius
            visible: button.variant === DSButton.Primary
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: DSColors.brand }
                GradientStop { position: 1; color: DSColors.brandAccent }
            }
        }

        // Pressed and hovered feedback over every variant.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.filled ? "black" : DSColors.accent
            opacity: button.down ? 0.16 : button.hovered ? 0.08 : 0
            // Out of the scene while clear: a clear rectangle would still get a render node and its memory.
            visible: opacity > 0
        }

        // Keyboard focus.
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
