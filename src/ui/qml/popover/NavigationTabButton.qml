// One tab of the navigation bar: the tab's filled symbol when selected, its outline otherwise; its title is the
// tooltip and the accessible name.
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Lumora.Ui

T.AbstractButton {
    id: button

    required property string title
    required property string symbol
    required property string selectedSymbol
    property bool isSelected: false

    implicitWidth: 36
    implicitHeight: 28
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.PageTab
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: isSelected
    Accessible.onPressAction: clicked()

    ToolTip.visible: hovered
    ToolTip.text: title
    ToolTip.delay: 600

    contentItem: DSSymbol {
        name: button.isSelected ? button.selectedSymbol : button.symbol
        size: 14
        font.weight: button.isSelected ? Font.DemiBold : Font.Normal
        color: button.isSelected ? DSColors.label : DSColors.secondaryLabel
    }

    background: TabButtonBackground {
        button: button
        isSelected: button.isSelected
        isHovered: button.hovered
    }
}
