import QtQuick
import QtQuick.Window
import Lumora.Ui

// The favourites screen: the marked records with copy, remove and the detail sheet, and the toast that tells a
// failed removal. It starts over and loads each time it comes on screen.
Item {
    id: root

    // FavoritesViewModel
    required property QtObject model

    implicitWidth: 500
    implicitHeight: 472

    // On screen: shown in a window that is itself shown.
    function appearIfShown() {
        if (visible && Window.window && Window.window.visible)
            model.appear()
    }
    Component.onCompleted: appearIfShown()
    onVisibleChanged: appearIfShown()
    // The window opening again (the popover shown anew) is an appearance too.
    Connections {
        target: root.Window.window
        function onVisibleChanged() {
            root.appearIfShown()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: DSColors.windowBackground
    }

    RecordScreenContent {
        anchors.fill: parent
        model: root.model
        loadingText: qsTr("Loading favorites...")
        failedTitle: qsTr("Failed to load favorites")
        emptySymbol: "heart"
        emptyTitle: qsTr("No favorites yet")
        emptyDescription: qsTr("Add prompts to favorites from History to access them quickly")
        rowSpacing: 8
        delegate: FavoriteItemRow {
            screen: root.model
            x: 16
            width: ListView.view.width - 32
        }
    }

    ToastBanner {
        source: root.model.toast
    }

    // The sheet exists only while shown: a closed one would hold a whole hidden tree.
    Loader {
        active: root.model.detail.isOpen
        sourceComponent: Item {
            RecordDetailSheet {
                objectName: "detailSheet"
                detail: root.model.detail
                title: qsTr("Favorite Prompt")
                titleSymbol: "heart.fill"
                onCopyRequested: root.model.copy(root.model.detail.recordId)
                onDismissed: root.model.closeDetail()

                BorderedButton {
                    objectName: "detailRemove"
                    symbol: "heart.slash"
                    text: qsTr("Remove from Favorites")
                    tint: DSColors.error
                    onClicked: root.model.removeShownDetail()
                }
            }
        }
    }
}
