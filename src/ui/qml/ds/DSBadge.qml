import QtQuick
import Lumora.Ui

// A small label with an optional symbol, in the colour of its variant on the same colour at 12 %.
Rectangle {
    id: badge

    enum Variant { Default, Success, Warning, Destructive, Info }

    property string text
    property string symbol: ""
    property int variant: DSBadge.Default

    readonly property color tint: variant === DSBadge.Success ? DSColors.success
                                : variant === DSBadge.Warning ? DSColors.warning
                                : variant === DSBadge.Destructive ? DSColors.error
                                : variant === DSBadge.Info ? DSColors.info
                                : DSColors.accent

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: 6
    color: DSColors.withAlpha(tint, 0.12)

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        DSSymbol {
            objectName: "symbol"
            visible: badge.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: badge.symbol
            size: 14
            color: badge.tint
        }

        Text {
            objectName: "text"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            textFormat: Text.PlainText
            color: badge.tint
            font: DSFonts.caption2
            Accessible.ignored: true
        }
    }
}
