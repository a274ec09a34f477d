// The skills tab: the user's own skills and the system ones, a button for a new skill, and what went wrong with
// the last skill operation.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumora.Ui

ColumnLayout {
    id: screen

    // SkillsViewModel and the dashboard whose error row also reports skill operations.
    required property QtObject model
    required property QtObject dashboard

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 16
        spacing: 8

        Text {
            text: qsTr("Skills")
            font: DSFonts.title3
            color: DSColors.label
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { Layout.fillWidth: true }

        T.AbstractButton {
            id: newSkill
            objectName: "newSkill"
            text: qsTr("New Skill")
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: clicked()
            onClicked: screen.model.newSkill()
            contentItem: Row {
                spacing: 4
                DSSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus"
                    size: 12
                    color: "white"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: newSkill.text
                    font: DSFonts.caption
                    color: "white"
                    Accessible.ignored: true
                }
            }
            background: Rectangle {
                radius: 10
                color: DSColors.brand
                border.width: newSkill.visualFocus ? 2 : 0
                border.color: DSColors.label

                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: "black"
                    opacity: newSkill.down ? 0.16 : newSkill.hovered ? 0.08 : 0
                    // Out of the scene while clear: a clear rectangle would still get a render node and its memory.
                    visible: opacity > 0
                }
            }
        }
    }

    ErrorRow {
        objectName: "skillsError"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: visible ? 8 : 0
        message: screen.dashboard.errorMessage
    }

    ScrollView {
        id: scroll
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 20

            ColumnLayout {
                objectName: "customGroup"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 12

                GroupHeader {
                    objectName: "customHeader"
                    text: screen.model.customHeader
                }

                Repeater {
                    model: screen.model.customSkills
                    SkillRow {
                        required property var modelData
                        Layout.fillWidth: true
                        skill: modelData
                        skills: screen.model
                    }
                }

                Rectangle {
                    objectName: "noCustomSkills"
                    visible: screen.model.customSkills.length === 0
                    Layout.fillWidth: true
                    implicitHeight: emptyRow.implicitHeight + 32
                    radius: 10
                    color: DSColors.controlBackground

                    Row {
                        id: emptyRow
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.leftMargin: 16
                        spacing: 8
                        DSSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "lightbulb"
                            size: 14
                            color: DSColors.secondaryLabel
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("No custom skills yet")
                            font: DSFonts.caption
                            color: DSColors.secondaryLabel
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "systemGroup"
                visible: screen.model.systemSkills.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                spacing: 12

                GroupHeader {
                    objectName: "systemHeader"
                    text: screen.model.systemHeader
                }

                Repeater {
                    model: screen.model.systemSkills
                    SkillRow {
                        required property var modelData
                        Layout.fillWidth: true
                        skill: modelData
                        skills: screen.model
                    }
                }
            }
        }
    }
}
