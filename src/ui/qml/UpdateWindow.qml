import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The software update window: what the last or running check found, the new version's notes, and the buttons
// that fit (Download, Try Again, Close). Every rule lives in the model; this file lays it out.
Rectangle {
    id: updateWindow

    // An UpdateWindowModel.
    required property var model

    implicitWidth: 460
    implicitHeight: content.implicitHeight + 2 * content.anchors.margins
    width: implicitWidth
    height: implicitHeight
    color: DSColors.windowBackground
    focus: true

    Keys.onEscapePressed: updateWindow.model.dismiss()

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            DSSpinner {
                objectName: "progress"
                visible: updateWindow.model.showsProgress
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                Accessible.name: qsTr("Checking for updates")
            }

            DSSymbol {
                objectName: "symbol"
                visible: !updateWindow.model.showsProgress
                name: updateWindow.model.symbol
                size: 24
                color: updateWindow.model.canRetry ? DSColors.error
                     : updateWindow.model.canDownload ? DSColors.brand : DSColors.success
            }

            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: updateWindow.model.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: DSFonts.title3
                color: DSColors.label
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Text {
            objectName: "message"
            Layout.fillWidth: true
            text: updateWindow.model.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: DSFonts.body
            color: DSColors.secondaryLabel
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            objectName: "notesArea"
            visible: updateWindow.model.releaseNotes !== ""
            Layout.fillWidth: true
            Layout.preferredHeight: 140
            radius: 8
            color: DSColors.textBackground
            border.width: 1
            border.color: DSColors.separator

            ScrollView {
                anchors.fill: parent
                anchors.margins: 1
                // Notes wrap to the window's width and scroll only vertically.
                contentWidth: availableWidth
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                TextArea {
                    objectName: "releaseNotes"
                    text: updateWindow.model.releaseNotes
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    font: DSFonts.body
                    color: DSColors.label
                    background: null
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTr("Release notes")
                    Accessible.readOnly: true
                }
            }
        }

        TextEdit {
            objectName: "downloadProblem"
            visible: text !== ""
            Layout.fillWidth: true
            text: updateWindow.model.downloadProblem
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            font: DSFonts.body
            color: DSColors.error
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            spacing: 8

            DSButton {
                objectName: "closeButton"
                variant: DSButton.Secondary
                text: updateWindow.model.canDownload ? qsTr("Not Now") : qsTr("Close")
                onClicked: updateWindow.model.dismiss()
            }

            DSButton {
                objectName: "retryButton"
                visible: updateWindow.model.canRetry
                symbol: "arrow.triangle.2.circlepath"
                text: qsTr("Try Again")
                onClicked: updateWindow.model.checkAgain()
            }

            DSButton {
                objectName: "downloadButton"
                visible: updateWindow.model.canDownload
                text: qsTr("Download")
                onClicked: updateWindow.model.download()
            }
        }
    }
}
