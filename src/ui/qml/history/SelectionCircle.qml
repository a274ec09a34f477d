import QtQuick
import QtQuick.Templates as T
import Lumora.Ui

// The check circle of a row in selection mode: filled in the accent colour when selected, an empty circle in the
// secondary label colour when not.
T.AbstractButton {
    id: button

    property bool checkedCircle: false
    property string accessibleName

    implicitWidth: 24
    implicitHeight: 24
    padding: 0
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.CheckBox
    Accessible.name: accessibleName
    Accessible.checkable: true
    Accessible.checked: checkedCircle
    Accessible.onPressAction: clicked()
    Accessible.onToggleAction: clicked()

    contentItem: DSSymbol {
        name: button.checkedCircle ? "checkmark.circle.fill" : "circle"
        size: 22
        color: button.checkedCircle ? DSColors.accent : DSColors.secondaryLabel
    }

    background: Rectangle {
        radius: 12
        color: "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: DSColors.withAlpha(DSColors.accent, 0.5)
    }
}
