import QtQuick
import QtQuick.Layouts
import Lumora.Ui

// The form's fields: the name while registering, then e-mail and password. Enter in any of them submits.
ColumnLayout {
    id: fields

    // SignInFlowModel
    required property QtObject flow

    spacing: 12

    DSTextField {
        objectName: "fullName"
        visible: fields.flow.isRegistering
        placeholder: qsTr("Full Name (optional)")
        symbol: "person.fill"
        text: fields.flow.fullName
        Layout.fillWidth: true
        onTextChanged: fields.flow.fullName = text
        onAccepted: fields.flow.submit()
    }
    DSTextField {
        objectName: "email"
        placeholder: qsTr("Email")
        symbol: "envelope.fill"
        text: fields.flow.email
        Layout.fillWidth: true
        onTextChanged: fields.flow.email = text
        onAccepted: fields.flow.submit()
    }
    DSTextField {
        objectName: "password"
        placeholder: qsTr("Password")
        symbol: "lock.fill"
        isSecure: true
        text: fields.flow.password
        Layout.fillWidth: true
        onTextChanged: fields.flow.password = text
        onAccepted: fields.flow.submit()
    }
}
