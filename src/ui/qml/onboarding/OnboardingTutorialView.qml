import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

// "How It Works": four pages with their dots, "Back" from the second page on, "Next", and "Continue" on the last.
ColumnLayout {
    id: tutorial

    // OnboardingViewModel
    required property QtObject model

    spacing: 20

    Label {
        text: qsTr("How It Works")
        font: DSFonts.title
        color: DSColors.label
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Item {
        objectName: "pages"
        Layout.fillWidth: true
        Layout.preferredHeight: 320

        Repeater {
            model: tutorial.model.tutorialPages
            TutorialPageView {
                required property var modelData
                required property int index
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: index === tutorial.model.tutorialPage
                opacity: visible ? 1 : 0
                symbol: modelData.symbol
                title: modelData.title
                description: modelData.description
                badge: modelData.badge
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            }
        }
    }

    Row {
        objectName: "dots"
        spacing: 12
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        Accessible.role: Accessible.Indicator
        Accessible.name: qsTr("Page %1 of %2").arg(tutorial.model.tutorialPage + 1).arg(tutorial.model.tutorialPageCount)

        Repeater {
            model: tutorial.model.tutorialPageCount
            Rectangle {
                required property int index
                readonly property bool current: index === tutorial.model.tutorialPage
                width: current ? 24 : 8
                height: 8
                radius: 4
                color: current ? DSColors.accent : DSColors.withAlpha(DSColors.tertiaryLabel, 0.5)
                Behavior on width { SpringAnimation { spring: 3; damping: 0.3 } }
            }
        }
    }

    Item { Layout.fillHeight: true }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.bottomMargin: 16

        DSButton {
            objectName: "back"
            visible: tutorial.model.canGoBack
            text: qsTr("Back")
            symbol: "arrow.left"
            variant: DSButton.Secondary
            onClicked: tutorial.model.previousPage()
        }
        Item { Layout.fillWidth: true }
        DSButton {
            objectName: "next"
            text: tutorial.model.nextTitle
            symbol: tutorial.model.nextSymbol
            focus: true
            onClicked: tutorial.model.nextPage()
        }
    }
}
