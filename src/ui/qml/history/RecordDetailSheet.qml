import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The sheet of one record, 500 by 500 (smaller when the window is): a header with the title and a close button,
// then the skill badge and date, the whole original prompt, the whole improved prompt with its copy button, and
// the tokens used beside the screen's own buttons (`actions`). Open while `detail.isOpen`; Escape, the close
// button or a click outside calls `dismissed`.
Popup {
    id: sheet

    // RecordDetail
    required property QtObject detail
    property string title
    // A symbol before the title, in the error colour, or "".
    property string titleSymbol: ""
    // The buttons at the end of the last row.
    default property alias actions: actionRow.data

    signal copyRequested()
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(500, parent ? parent.width : 500)
    height: Math.min(500, parent ? parent.height : 500)
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: if (detail.isOpen) dismissed()

    function follow() {
        if (detail.isOpen)
            open()
        else
            close()
    }
    Component.onCompleted: follow()
    Connections {
        target: sheet.detail
        function onChanged() { sheet.follow() }
    }

    background: Rectangle {
        radius: 12
        color: DSColors.windowBackground
        border.width: 1
        border.color: DSColors.separator
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8

            DSSymbol {
                visible: sheet.titleSymbol !== ""
                name: sheet.titleSymbol
                size: 16
                color: DSColors.error
            }
            Text {
                objectName: "detailTitle"
                text: sheet.title
                textFormat: Text.PlainText
                color: DSColors.label
                font: DSFonts.title3
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            DSIconButton {
                objectName: "detailClose"
                symbol: "xmark.circle.fill"
                size: 20
                color: DSColors.secondaryLabel
                tooltip: qsTr("Close")
                onClicked: sheet.dismissed()
            }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            clip: true

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 16

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16

                    DSBadge {
                        objectName: "detailSkill"
                        visible: sheet.detail.skillName !== ""
                        text: sheet.detail.skillName
                        symbol: "sparkles"
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "detailDate"
                        text: sheet.detail.date
                        textFormat: Text.PlainText
                        color: DSColors.secondaryLabel
                        font: DSFonts.caption
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                DSSection {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    title: qsTr("Original Prompt")

                    SelectableBlock {
                        objectName: "detailInput"
                        width: parent.width
                        text: sheet.detail.inputText
                        fill: DSColors.textBackground
                        accessibleName: qsTr("Original Prompt")
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 4

                    RowLayout {
                        Layout.fillWidth: true

                        Text {
                            text: qsTr("Improved Prompt")
                            textFormat: Text.PlainText
                            color: DSColors.label
                            font: DSFonts.headline
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Item { Layout.fillWidth: true }
                        BorderedButton {
                            objectName: "detailCopy"
                            borderless: true
                            symbol: "doc.on.doc"
                            text: qsTr("Copy")
                            foreground: DSColors.accent
                            onClicked: sheet.copyRequested()
                        }
                    }
                    SelectableBlock {
                        objectName: "detailOutput"
                        Layout.fillWidth: true
                        text: sheet.detail.outputText
                        fill: DSColors.withAlpha(DSColors.accent, 0.08)
                        accessibleName: qsTr("Improved Prompt")
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 16
                    spacing: 8

                    DSSymbol {
                        name: "number"
                        size: 12
                        color: DSColors.secondaryLabel
                    }
                    Text {
                        objectName: "detailTokens"
                        text: sheet.detail.tokensText
                        textFormat: Text.PlainText
                        color: DSColors.secondaryLabel
                        font: DSFonts.caption
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Item { Layout.fillWidth: true }
                    Row {
                        id: actionRow
                        spacing: 8
                    }
                }
            }
        }
    }
}
