import QtQuick
import QtQuick.Layouts
import Lumora.Ui

// What the account tab shows while nobody is signed in: the sign-in and registration form, a code request or a
// code entry, following the e-mail flows in AppState (so a flow begun on onboarding's page continues here) and
// this view's own choices. It makes its own flow, which starts fresh each time the view is made.
ColumnLayout {
    id: view

    readonly property QtObject flow: SignInFlows.forAccountTab(view)

    spacing: 24

    Loader {
        objectName: "subScreen"
        Layout.fillWidth: true
        Layout.maximumWidth: 340
        Layout.alignment: Qt.AlignHCenter
        sourceComponent: view.flow.showsCodeEntry ? codeEntry : view.flow.showsRequest ? request : form
    }

    Component {
        id: form
        AccountSignInForm { flow: view.flow }
    }
    Component {
        id: request
        CodeRequestScreen { flow: view.flow }
    }
    Component {
        id: codeEntry
        CodeEntryScreen { flow: view.flow }
    }
}
