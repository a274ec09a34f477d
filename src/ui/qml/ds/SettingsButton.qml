import QtQuick
import QtQuick.Templates as T
import Lumora.Ui

// The one way a screen opens the settings window: a plain control showing its content item (`contentItem`), which
// runs `preAction` first (a function, or null; screens choose the tab there) and then asks the shell to show the
// settings window in front. `accessibleName` names it for screen readers when its content is not a text.
T.AbstractButton {
    id: button

    property var preAction: null
    property string accessibleName: text

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: if (enabled) clicked()

    onClicked: {
        if (typeof preAction === "function")
            preAction()
        Shell.showSettingsWindow()
    }
}
