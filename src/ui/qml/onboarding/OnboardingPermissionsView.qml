import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// The permissions page: the three permissions, following the desktop live while the page shows; "Finish Setup"
// once Accessibility is granted, "Configure later" at any time. Both complete onboarding.
Item {
    id: page

    // OnboardingViewModel
    required property QtObject model
    readonly property QtObject checker: Permissions.create(page)

    Component.onCompleted: checker.startMonitoring()
    Component.onDestruction: checker.stopMonitoring()

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        spacing: 16

        // The rows' notes can run long: the page scrolls above its buttons, which stay in view.
        ScrollView {
            id: scroller
            contentWidth: availableWidth
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 16

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Rectangle {
                        width: 56
                        height: 56
                        radius: 28
                        color: DSColors.withAlpha(DSColors.success, 0.15)
                        Layout.alignment: Qt.AlignHCenter
                        DSSymbol {
                            anchors.centerIn: parent
                            name: "checkmark.shield.fill"
                            size: 26
                            color: DSColors.success
                        }
                    }
                    Label {
                        text: qsTr("Permissions Setup")
                        font: DSFonts.title2
                        color: DSColors.label
                        Layout.alignment: Qt.AlignHCenter
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Label {
                        text: qsTr("Grant the necessary permissions for full functionality")
                        font: DSFonts.caption
                        color: DSColors.secondaryLabel
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                Rectangle {
                    objectName: "permissions"
                    radius: 14
                    color: DSColors.controlBackground
                    border.width: 1
                    border.color: DSColors.withAlpha(DSColors.separator, 0.5)
                    implicitHeight: rows.implicitHeight + 40
                    Layout.fillWidth: true

                    ColumnLayout {
                        id: rows
                        anchors.fill: parent
                        anchors.margins: 20
                        spacing: 12
                        Repeater {
                            model: [PermissionGrants.Accessibility, PermissionGrants.InputMonitoring,
                                    PermissionGrants.Microphone]
                            PermissionRow {
                                required property int modelData
                                checker: page.checker
                                permission: modelData
                                detailed: true
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "accessibilityNotice"
                    visible: !page.checker.accessibilityGranted
                    radius: 10
                    color: DSColors.withAlpha(DSColors.warning, 0.1)
                    implicitHeight: notice.implicitHeight + 24
                    Layout.fillWidth: true
                    RowLayout {
                        id: notice
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8
                        DSSymbol {
                            name: "info.circle.fill"
                            size: 14
                            color: DSColors.warning
                        }
                        Label {
                            text: qsTr("Accessibility permission is required to continue")
                            font: DSFonts.caption
                            color: DSColors.warning
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }

        DSButton {
            objectName: "finishSetup"
            text: qsTr("Finish Setup")
            symbol: "checkmark"
            fullWidth: true
            isDisabled: !page.checker.accessibilityGranted
            Layout.topMargin: 8
            onClicked: page.model.finish()
        }
        AuthTextButton {
            objectName: "configureLater"
            text: qsTr("Configure later")
            color: DSColors.secondaryLabel
            Layout.alignment: Qt.AlignHCenter
            onClicked: page.model.finish()
        }
    }
}
