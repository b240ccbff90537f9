import QtQuick
import QtQuick.Controls
import Quorvel

// Shown instead of the compose flow to a member with no channel to post in.
AccountPageFrame {
    id: root

    property string routeName
    pageState: ComposePageState { id: vm; page: root }

    objectName: "page:NoChannelRoute"
    focus: true
    Keys.onEscapePressed: vm.goBack()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 500)
        spacing: 16
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u24D8"; font.pixelSize: 64; color: root.theme ? root.theme.primary : "#00677F" }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: vm.texts["5_0_share_and_edit_posts_noChannel_message_title"]
            font.pixelSize: 22
            color: root.theme ? root.theme.onSurface : "black"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: vm.texts["5_0_share_and_edit_posts_noChannel_message"]
            color: root.theme ? root.theme.onSurfaceVariant : "#40484C"
        }
    }
}
