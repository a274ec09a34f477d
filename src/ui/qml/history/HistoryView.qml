import QtQuick
import QtQuick.Window
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The history screen: the search box and the toolbar (Select or Done, Delete (N) for a selection, Clear All) over
// the records, with the toast at the bottom, the detail sheet and the questions before deleting. It starts over
// and loads each time it comes on screen.
Item {
    id: root

    // HistoryViewModel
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

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 24
            color: DSColors.controlBackground

            ColumnLayout {
                id: header
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                spacing: 8

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: searchRow.implicitHeight + 24
                    radius: 10
                    color: DSColors.textBackground
                    border.width: 2
                    border.color: DSColors.withAlpha(DSColors.accent, 0.5)

                    RowLayout {
                        id: searchRow
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 12

                        DSSymbol {
                            name: "magnifyingglass"
                            size: 14
                            font.weight: Font.Medium
                            color: DSColors.accent
                        }
                        TextField {
                            id: search
                            objectName: "search"
                            Layout.fillWidth: true
                            background: null
                            padding: 0
                            placeholderText: qsTr("Search history...")
                            placeholderTextColor: DSColors.tertiaryLabel
                            color: DSColors.label
                            selectionColor: DSColors.accent
                            font: DSFonts.bodyMedium
                            text: root.model.searchText
                            onTextEdited: root.model.searchText = text
                            onAccepted: root.model.searchNow()
                            Accessible.role: Accessible.EditableText
                            Accessible.name: placeholderText
                        }
                        DSIconButton {
                            objectName: "clearSearch"
                            visible: root.model.searchText !== ""
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20
                            symbol: "xmark.circle.fill"
                            size: 14
                            color: DSColors.secondaryLabel
                            tooltip: qsTr("Clear search")
                            onClicked: root.model.clearSearch()
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    BorderedButton {
                        objectName: "selectMode"
                        symbol: root.model.isSelectionMode ? "checkmark.circle.fill" : "checkmark.circle"
                        text: root.model.isSelectionMode ? qsTr("Done") : qsTr("Select")
                        tint: root.model.isSelectionMode ? DSColors.accent : "transparent"
                        onClicked: root.model.toggleSelectionMode()
                    }
                    BorderedButton {
                        objectName: "deleteSelected"
                        visible: root.model.canDeleteSelected
                        enabled: !root.model.isDeleting
                        symbol: "trash"
                        text: root.model.deleteSelectedTitle
                        tint: DSColors.error
                        onClicked: root.model.requestDeleteSelected()
                    }
                    Item { Layout.fillWidth: true }
                    BorderedButton {
                        objectName: "clearAll"
                        visible: root.model.canClearAll
                        enabled: !root.model.isDeleting
                        symbol: "trash.fill"
                        text: qsTr("Clear All")
                        tint: DSColors.error
                        onClicked: root.model.requestClearAll()
                    }
                }
            }
        }

        RecordScreenContent {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.model
            loadingText: qsTr("Loading history...")
            failedTitle: qsTr("Failed to load history")
            emptySymbol: "clock"
            emptyTitle: qsTr("No history yet")
            emptyDescription: qsTr("Your prompt generations will appear here")
            rowSpacing: 12
            delegate: HistoryItemRow {
                screen: root.model
                x: 16
                width: ListView.view.width - 32
            }
        }
    }

    ToastBanner {
        source: root.model.toast
    }

    // The sheet and the question exist only while shown: a closed one would hold a whole hidden tree.
    Loader {
        active: root.model.detail.isOpen
        sourceComponent: Item {
            RecordDetailSheet {
                objectName: "detailSheet"
                detail: root.model.detail
                title: qsTr("Prompt Details")
                onCopyRequested: root.model.copy(root.model.detail.recordId)
                onDismissed: root.model.closeDetail()

                BorderedButton {
                    objectName: "detailFavorite"
                    enabled: !root.model.detailIsToggling
                    busy: root.model.detailIsToggling
                    symbol: root.model.detailIsFavorite ? "heart.fill" : "heart"
                    text: root.model.detailIsFavorite ? qsTr("Remove from Favorites") : qsTr("Add to Favorites")
                    tint: root.model.detailIsFavorite ? DSColors.error : "transparent"
                    onClicked: root.model.toggleFavorite(root.model.detail.recordId)
                }
                BorderedButton {
                    objectName: "detailDelete"
                    symbol: "trash"
                    text: qsTr("Delete")
                    tint: DSColors.error
                    onClicked: root.model.requestDelete(root.model.detail.recordId)
                }
            }
        }
    }

    Loader {
        active: root.model.isConfirming
        sourceComponent: Item {
            HistoryConfirmation {
                id: confirmation
                objectName: "confirmation"
                title: root.model.confirmationTitle
                message: root.model.confirmationMessage
                actionTitle: root.model.confirmationAction
                onConfirmed: root.model.confirm()
                onCancelled: root.model.cancelConfirmation()

                function follow() {
                    if (root.model.isConfirming)
                        open()
                    else
                        close()
                }
                Component.onCompleted: follow()
            }
            Connections {
                target: root.model
                function onConfirmationChanged() { confirmation.follow() }
            }
        }
    }
}
