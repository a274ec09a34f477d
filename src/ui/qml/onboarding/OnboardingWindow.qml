// The first-run window: the welcome and sign-in page, the tutorial, then the permissions page, one at a time.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

Pane {
    id: root

    // OnboardingViewModel
    required property QtObject model

    width: 520
    height: 600
    padding: 0
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Welcome to Lumora Prompt")

    background: Rectangle {
        color: DSColors.windowBackground
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: DSColors.withAlpha(DSColors.brand, 0.03) }
                GradientStop { position: 1; color: DSColors.withAlpha(DSColors.brandAccent, 0.03) }
            }
        }
    }

    Loader {
        id: page
        objectName: "page"
        anchors.fill: parent
        focus: true
        sourceComponent: root.model.step === 0 ? welcome : root.model.step === 1 ? tutorial : permissions

        // Each page fades in.
        onLoaded: entrance.restart()
        NumberAnimation {
            id: entrance
            target: page.item
            property: "opacity"
            from: 0
            to: 1
            duration: 300
            easing.type: Easing.InOutQuad
        }
    }

    Component {
        id: welcome
        ScrollView {
            contentWidth: availableWidth
            contentHeight: welcomeView.implicitHeight + 40
            OnboardingWelcomeView {
                id: welcomeView
                model: root.model
                x: 20
                y: 20
                width: parent.width - 40
            }
        }
    }
    Component {
        id: tutorial
        Item {
            OnboardingTutorialView {
                model: root.model
                anchors.fill: parent
                anchors.margins: 24
            }
        }
    }
    Component {
        id: permissions
        OnboardingPermissionsView {
            model: root.model
        }
    }
}
