import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// Onboarding's first page: the welcome header over one sign-in sub-screen. It moves on by itself once somebody is
// signed in; its flow starts fresh each time the page is made.
ColumnLayout {
    id: page

    // OnboardingViewModel
    required property QtObject model
    readonly property QtObject flow: SignInFlows.forOnboarding(page)

    spacing: 16

    Component.onCompleted: page.model.welcomeShown()

    ColumnLayout {
        spacing: 8
        Layout.fillWidth: true
        AppLogo {
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: qsTr("Welcome to Lumora Prompt")
            font: DSFonts.title2
            color: DSColors.label
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            text: qsTr("Improve your prompts with AI-powered assistance")
            font: DSFonts.caption
            color: DSColors.secondaryLabel
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Loader {
        objectName: "subScreen"
        Layout.fillWidth: true
        // The form is 360 wide: narrower, the desktop's wider fonts wrap its buttons' labels.
        Layout.maximumWidth: page.flow.showsRequest ? 340 : 360
        Layout.alignment: Qt.AlignHCenter
        sourceComponent: page.flow.showsCodeEntry ? codeEntry : page.flow.showsRequest ? request : form
    }

    Component {
        id: form
        OnboardingSignInForm { flow: page.flow }
    }
    Component {
        id: request
        CodeRequestScreen { flow: page.flow }
    }
    Component {
        id: codeEntry
        CodeEntryScreen { flow: page.flow }
    }
}
