import QtQuick
import QtQuick.Controls
import Quorvel

// Joining a channel by its code: "C" - group one - group two; a whole code
// pasted into the first field is split and sent at once.
AccountPageFrame {
    id: root

    property string routeName
    pageState: ChannelCodeJoinState {
        id: ps
        page: root
        onFocusGroupTwo: groupTwo.forceActiveFocus()
        onFocusCleared: ps.clearFocus()
    }

    objectName: "page:ChannelCodeJoinRoute"

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16 }
        anchors.leftMargin: ps.narrow ? 16 : Math.max(16, (parent.width - 764) / 2)
        anchors.rightMargin: anchors.leftMargin
        spacing: ps.narrow ? 24 : 72

        Text {
            width: parent.width
            horizontalAlignment: ps.narrow ? Text.AlignLeft : Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: ps.texts["19_1_signUp_ChannelCode_pageTitle"] || ""
            font.pixelSize: 24
            color: root.theme ? root.theme.onSurface : "black"
        }
        Row {
            id: codeRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            readonly property real fieldWidth: ps.narrow ? (parent.width - 60) / 2 : 140
            Text { color: palette.windowText; text: "C"; font.pixelSize: 22; font.weight: Font.Medium; anchors.verticalCenter: parent.verticalCenter }
            Text { color: palette.windowText; text: "-"; font.pixelSize: 22; font.weight: Font.Medium; anchors.verticalCenter: parent.verticalCenter }
            ChannelCodeField {
                id: groupOne
                objectName: "groupOneField"
                width: codeRow.fieldWidth
                maximumLength: 11
                enabled: !ps.busy
                group: ps.groupOne
                onEdited: (text) => ps.editGroupOne(text)
                Component.onCompleted: groupOne.forceActiveFocus()
            }
            Text { color: palette.windowText; text: "-"; font.pixelSize: 22; font.weight: Font.Medium; anchors.verticalCenter: parent.verticalCenter }
            ChannelCodeField {
                id: groupTwo
                objectName: "groupTwoField"
                width: codeRow.fieldWidth
                maximumLength: 4
                enabled: !ps.busy
                group: ps.groupTwo
                onEdited: (text) => ps.editGroupTwo(text)
            }
        }
    }

    bottomBar: Column {
        width: root.width
        spacing: 48
        bottomPadding: 32
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(255, parent.width - 32)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            lineHeight: 1.5
            text: ps.texts["19_1_signUp_ChannelCode_helpText"] || ""
            color: root.theme ? root.theme.onSurface : "black"
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 48
            BusyIndicator {
                anchors.centerIn: parent
                running: ps.busy
                visible: ps.busy
            }
            PrimaryButton {
                objectName: "addChannelButton"
                anchors.fill: parent
                visible: !ps.busy
                theme: root.theme
                enabled: ps.canSubmit
                text: ps.texts["4_3_home_app_menu_appMenu_my_channels_addChannel"] || ""
                onClicked: ps.submit()
            }
        }
    }
}
