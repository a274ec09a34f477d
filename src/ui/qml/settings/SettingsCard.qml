import QtQuick
import QtQuick.Layouts
import Lumora.Ui

// A card of the settings tabs: its content in a column, padded 16 on the control background, rounded 10.
Rectangle {
    id: card

    default property alias content: column.data
    property alias spacing: column.spacing

    implicitHeight: column.implicitHeight + 32
    Layout.fillWidth: true
    radius: 10
    color: DSColors.controlBackground

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
    }
}
