import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// One permission and whether the program holds it, following a permission checker live (make it with
// `Permissions.create(view)`; the view starts and stops its monitoring). Not granted, a "Grant" button runs what
// this desktop offers for it, and the sentence it gives back stays under the row until the permission is granted.
// `detailed` adds the permission's description and its "Optional" badge (the onboarding page's look).
ColumnLayout {
    id: row

    // PermissionStatusChecker
    required property QtObject checker
    // PermissionGrants.Accessibility, .InputMonitoring or .Microphone
    required property int permission
    property bool detailed: false

    readonly property string title: PermissionGrants.title(permission)
    readonly property bool optional: PermissionGrants.isOptional(permission)
    readonly property bool granted: permission === PermissionGrants.Accessibility ? checker.accessibilityGranted
                                  : permission === PermissionGrants.InputMonitoring ? checker.inputMonitoringGranted
                                  : checker.microphoneGranted
    // What the last "Grant" said; cleared once granted.
    property string grantNote: ""
    readonly property string explanation: PermissionGrants.explanation(permission,
                                                                        checker.toolkitAccessibilityEnabled)
    readonly property string note: granted ? "" : grantNote !== "" ? grantNote : explanation

    spacing: 4
    onGrantedChanged: if (granted) grantNote = ""

    RowLayout {
        spacing: row.detailed ? 16 : 12
        Layout.fillWidth: true
        Layout.topMargin: row.detailed ? 8 : 0

        DSSymbol {
            objectName: "status"
            name: row.granted ? "checkmark.circle.fill"
                : row.optional && row.detailed ? "questionmark.circle.fill" : "exclamationmark.triangle.fill"
            size: row.detailed ? 20 : 16
            color: row.granted ? DSColors.success
                 : row.optional && row.detailed ? DSColors.info : DSColors.warning
            Layout.preferredWidth: row.detailed ? 24 : implicitWidth
        }

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true

            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Label {
                    objectName: "title"
                    text: row.title
                    font: row.detailed ? DSFonts.bodyMedium : DSFonts.body
                    color: DSColors.label
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Label {
                    objectName: "optional"
                    visible: row.detailed && row.optional
                    text: qsTr("Optional")
                    font: DSFonts.caption2
                    color: DSColors.tertiaryLabel
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 2
                    bottomPadding: 2
                    background: Rectangle {
                        color: DSColors.textBackground
                        radius: 6
                    }
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "description"
                visible: row.detailed
                text: PermissionGrants.description(row.permission)
                font: DSFonts.caption
                color: DSColors.secondaryLabel
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        RowLayout {
            objectName: "granted"
            visible: row.granted
            spacing: 4
            DSSymbol {
                visible: row.detailed
                name: "checkmark"
                size: 14
                color: DSColors.success
            }
            Label {
                text: qsTr("Granted")
                font: DSFonts.caption
                color: row.detailed ? DSColors.success : DSColors.secondaryLabel
                Accessible.role: Accessible.StaticText
                Accessible.name: row.title + ": " + text
            }
        }

        DSButton {
            objectName: "grant"
            visible: !row.granted
            text: qsTr("Grant")
            variant: row.detailed ? DSButton.Primary : DSButton.Secondary
            size: DSButton.Small
            Accessible.name: qsTr("Grant %1").arg(row.title)
            onClicked: row.grantNote = PermissionGrants.grant(row.permission, row.checker)
        }
    }

    Label {
        objectName: "note"
        visible: row.note !== ""
        text: row.note
        font: DSFonts.caption
        color: DSColors.secondaryLabel
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Layout.leftMargin: row.detailed ? 40 : 28
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
