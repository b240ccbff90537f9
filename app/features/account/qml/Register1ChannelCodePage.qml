import QtQuick
import QtQuick.Controls
import Quorvel

// Sign-up by channel code: "C" - group one - group two.
AccountPageFrame {
    id: root

    property string routeName
    pageState: Register1ChannelCodeState {
        id: state
        page: root
        onFocusGroupTwo: groupTwo.forceActiveFocus()
        onFocusCleared: state.clearFocus()
    }

    objectName: "page:Register1ChannelCodeRoute"

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16 }
        anchors.leftMargin: state.narrow ? 16 : Math.max(16, (parent.width - 764) / 2)
        anchors.rightMargin: anchors.leftMargin
        spacing: 24

        Text {
            width: parent.width
            horizontalAlignment: state.narrow ? Text.AlignLeft : Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: state.texts["19_1_signUp_ChannelCode_pageTitle"] || ""
            font.pixelSize: 24
            color: root.theme ? root.theme.onSurface : "black"
        }
        Row {
            id: codeRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            readonly property real fieldWidth: state.narrow ? (parent.width - 60) / 2 : 140
            Text { color: palette.windowText; text: "C"; font.pixelSize: 24; anchors.verticalCenter: parent.verticalCenter }
            Text { color: palette.windowText; text: "-"; font.pixelSize: 24; anchors.verticalCenter: parent.verticalCenter }
            ChannelCodeField {
                id: groupOne
                objectName: "groupOneField"
                width: codeRow.fieldWidth
                maximumLength: 11
                group: state.groupOne
                onEdited: (text) => state.editGroupOne(text)
                Component.onCompleted: groupOne.forceActiveFocus()
            }
            Text { color: palette.windowText; text: "-"; font.pixelSize: 24; anchors.verticalCenter: parent.verticalCenter }
            ChannelCodeField {
                id: groupTwo
                objectName: "groupTwoField"
                width: codeRow.fieldWidth
                maximumLength: 4
                group: state.groupTwo
                onEdited: (text) => state.editGroupTwo(text)
            }
        }
    }

    bottomBar: Column {
        width: root.width
        spacing: 24
        bottomPadding: 32
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(255, parent.width - 32)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            text: state.texts["19_1_signUp_ChannelCode_helpText"] || ""
            color: root.theme ? root.theme.onSurface : "black"
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 48
            BusyIndicator {
                anchors.centerIn: parent
                running: state.busy
                visible: state.busy
            }
            PrimaryButton {
                objectName: "nextButton"
                anchors.fill: parent
                visible: !state.busy
                theme: root.theme
                enabled: state.canSubmit
                text: state.texts["4_1_common_labels_and_buttons_common_next_buttonText"] || ""
                trailing: "\u203A"
                onClicked: state.submit()
            }
        }
    }
}
