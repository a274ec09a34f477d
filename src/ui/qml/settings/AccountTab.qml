import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The account: one sub-screen at a time, as the account model chooses from the application state (signed in: the
// new password after a recovery, the password change or the profile; signed out: the sign-in forms).
ScrollView {
    id: tab

    // AccountSettingsModel
    readonly property QtObject model: AccountSettings

    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

    // The signed-out forms are taller than the window: a control of the tab that takes the keyboard focus (Tab)
    // while out of view is scrolled into it.
    Connections {
        target: tab.Window.window
        function onActiveFocusItemChanged() {
            tab.reveal(tab.Window.window.activeFocusItem)
        }
    }

    function reveal(item) {
        const flickable = tab.contentItem
        let ancestor = item
        while (ancestor && ancestor !== flickable.contentItem)
            ancestor = ancestor.parent
        if (!ancestor)
            return
        const margin = 12
        const top = item.mapToItem(flickable.contentItem, 0, 0).y - margin
        const bottom = top + item.height + 2 * margin
        if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top)
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(flickable.contentHeight - flickable.height, bottom - flickable.height)
    }

    Item {
        width: tab.availableWidth
        implicitHeight: column.implicitHeight + 48

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 20

            AccountProfile {
                objectName: "accountProfile"
                visible: tab.model.screen === AccountSettings.Profile
                model: tab.model
                Layout.fillWidth: true
            }
            AccountPasswordForm {
                objectName: "accountPassword"
                visible: tab.model.screen === AccountSettings.ChangePassword
                         || tab.model.screen === AccountSettings.SetNewPassword
                recovery: tab.model.screen === AccountSettings.SetNewPassword
                model: tab.model
                Layout.maximumWidth: 340
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
            }
            AccountSignedOutView {
                objectName: "signedOutForms"
                visible: tab.model.screen === AccountSettings.SignedOut
                Layout.fillWidth: true
            }
        }
    }
}
