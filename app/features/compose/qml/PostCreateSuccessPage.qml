import QtQuick
import QtQuick.Controls
import Quorvel

// The post has been handed to the upload. Back is refused: the button is the
// only way out.
AccountPageFrame {
    id: root

    property string routeName
    pageState: PostCreateSuccessState { id: vm; page: root }

    objectName: "page:PostCreateSuccessRoute"
    showBackButton: false
    focus: true
    Keys.onEscapePressed: (event) => { event.accepted = true }
    Keys.onBackPressed: (event) => { event.accepted = true }

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 16
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: vm.texts["5_0_share_and_edit_posts_congratulations_title"]
            font.pixelSize: 24
            color: root.theme ? root.theme.onSurface : "black"
        }
        Text {
            objectName: "successMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: vm.message
            color: root.theme ? root.theme.onSurface : "black"
        }
        Image {
            objectName: "successPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 320)
            height: width * 3 / 4
            sourceSize.width: width * 2
            fillMode: Image.PreserveAspectFit
            source: "file:" + Kit.assetsPath + "/images/welcomePictures/welcome2.svg"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.italic: true
            text: vm.texts["5_0_share_and_edit_posts_congratulations_Psalm"]
            color: root.theme ? root.theme.onSurfaceVariant : "#40484C"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: vm.texts["3_0_welcome_slideshow_welcome_name_pageTitle"]
            color: root.theme ? root.theme.onSurfaceVariant : "#40484C"
        }
    }

    bottomBar: Item {
        width: root.width
        height: 88
        Button {
            objectName: "successButton"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 320)
            highlighted: true
            text: vm.texts["5_0_share_and_edit_posts_congratulations_button"]
            onClicked: vm.leave()
        }
    }
}
