import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The signed-in account: the profile card with its editable name, the balance, the password change and sign-out.
ColumnLayout {
    id: profile

    // AccountSettingsModel
    required property QtObject model

    spacing: 12

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 32
        radius: 14
        color: DSColors.controlBackground

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 56
                height: 56
                radius: 28
                color: DSColors.brand
                DSSymbol {
                    anchors.centerIn: parent
                    name: "person.fill"
                    size: 24
                    color: "white"
                }
            }
            RowLayout {
                visible: !profile.model.isEditingProfile
                spacing: 4
                Layout.alignment: Qt.AlignHCenter
                Label {
                    objectName: "accountName"
                    text: profile.model.displayName
                    font: DSFonts.bodyMedium
                    color: DSColors.label
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                DSIconButton {
                    objectName: "editName"
                    symbol: "pencil.circle"
                    size: 14
                    color: DSColors.secondaryLabel
                    tooltip: qsTr("Edit name")
                    onClicked: profile.model.startEditingName()
                }
            }
            RowLayout {
                visible: profile.model.isEditingProfile
                spacing: 12
                Layout.alignment: Qt.AlignHCenter
                TextField {
                    id: nameField
                    objectName: "nameField"
                    text: profile.model.editedName
                    onTextEdited: profile.model.editedName = text
                    onAccepted: profile.model.saveName()
                    placeholderText: qsTr("Your name")
                    font: DSFonts.bodyMedium
                    color: DSColors.label
                    padding: 12
                    Layout.preferredWidth: 180
                    background: Rectangle {
                        radius: 6
                        color: DSColors.textBackground
                    }
                    Accessible.name: qsTr("Your name")
                }
                DSIconButton {
                    objectName: "saveName"
                    symbol: "checkmark.circle.fill"
                    color: DSColors.success
                    tooltip: qsTr("Save name")
                    enabled: !profile.model.isLoading
                    onClicked: profile.model.saveName()
                }
                DSIconButton {
                    objectName: "cancelName"
                    symbol: "xmark.circle.fill"
                    color: DSColors.secondaryLabel
                    tooltip: qsTr("Cancel")
                    onClicked: profile.model.cancelEditingName()
                }
            }
            Label {
                objectName: "accountEmail"
                text: profile.model.email
                font: DSFonts.caption
                color: DSColors.secondaryLabel
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AccountMessage {
                objectName: "profileSuccess"
                text: profile.model.successMessage
                isError: false
                font: DSFonts.caption2
            }
            AccountMessage {
                objectName: "profileError"
                text: profile.model.errorMessage
                font: DSFonts.caption2
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: credits.implicitHeight + 32
        radius: 14
        color: DSColors.controlBackground
        ColumnLayout {
            id: credits
            anchors.fill: parent
            anchors.margins: 16
            spacing: 4
            Label {
                text: qsTr("CREDITS")
                font.family: DSFonts.caption2.family
                font.pointSize: DSFonts.caption2.pointSize
                font.letterSpacing: 0.5
                color: DSColors.secondaryLabel
                Accessible.ignored: true
            }
            Row {
                spacing: 4
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Credits: %1 remaining").arg(profile.model.creditsText)
                Text {
                    id: balance
                    objectName: "accountCredits"
                    text: profile.model.creditsText
                    font: DSFonts.largeTitle
                    color: "#ff9500"
                    Accessible.ignored: true
                }
                Text {
                    anchors.baseline: balance.baseline
                    text: qsTr("remaining")
                    font: DSFonts.caption
                    color: DSColors.secondaryLabel
                    Accessible.ignored: true
                }
            }
        }
    }

    AbstractButton {
        objectName: "changePassword"
        Layout.fillWidth: true
        padding: 12
        implicitHeight: 48
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Change Password")
        Accessible.onPressAction: clicked()
        onClicked: profile.model.showChangePassword()
        background: Rectangle {
            radius: 10
            color: DSColors.controlBackground
        }
        contentItem: RowLayout {
            spacing: 12
            Rectangle {
                width: 24
                height: 24
                radius: 6
                color: DSColors.withAlpha(DSColors.info, 0.1)
                DSSymbol {
                    anchors.centerIn: parent
                    name: "key.fill"
                    size: 14
                    color: DSColors.info
                }
            }
            Text {
                text: qsTr("Change Password")
                font: DSFonts.body
                color: DSColors.label
                Layout.fillWidth: true
                Accessible.ignored: true
            }
            DSSymbol {
                name: "chevron.right"
                size: 14
                color: DSColors.secondaryLabel
            }
        }
    }

    AbstractButton {
        objectName: "signOut"
        Layout.fillWidth: true
        implicitHeight: 44
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Sign Out")
        Accessible.onPressAction: clicked()
        onClicked: profile.model.signOut()
        background: Rectangle {
            radius: 10
            color: DSColors.withAlpha(DSColors.error, 0.1)
            border.width: 1
            border.color: DSColors.withAlpha(DSColors.error, 0.2)
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 8
                DSSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "rectangle.portrait.and.arrow.right"
                    size: 14
                    color: DSColors.error
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Sign Out")
                    font: DSFonts.body
                    color: DSColors.error
                    Accessible.ignored: true
                }
            }
        }
    }
}
