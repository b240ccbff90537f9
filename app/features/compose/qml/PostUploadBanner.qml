import QtQuick
import QtQuick.Controls
import Quorvel

// The upload of the newest pending post: a message with the progress, or the
// reason it stopped, and a close button that gives the post up. Takes no
// space while no post waits.
Item {
    id: banner

    property QtObject router
    property DialogController dialogs
    property AppTheme theme
    property var texts: ({})
    property bool embedded: false
    // A post is waiting to be published.
    readonly property bool pending: vm.shown

    objectName: "postUploadBanner"
    implicitHeight: vm.shown ? card.height + (banner.embedded ? 0 : 16) : 0
    visible: vm.shown

    PostUploadBannerState { id: vm; router: banner.router; dialogs: banner.dialogs }

    Rectangle {
        id: card
        x: 16
        y: banner.embedded ? 0 : 16
        width: banner.width - 32
        height: column.implicitHeight + 24
        radius: 12
        color: banner.theme ? banner.theme.surface : "#F8FAFA"
        border.color: banner.theme ? banner.theme.outline : "#C0C8CC"

        Column {
            id: column
            anchors { left: parent.left; right: close.left; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 8 }
            spacing: 8
            Text {
                objectName: "uploadMessage"
                width: parent.width
                wrapMode: Text.WordWrap
                text: vm.phase === "videoFailed"
                      ? banner.texts["5_0_share_and_edit_posts_finish_posting_video_failed_message"]
                      : vm.phase === "refused"
                        ? (vm.errorText !== "" ? vm.errorText : banner.texts["3_1_error_network_helptext"])
                        : banner.texts["5_0_share_and_edit_posts_finish_posting_message"]
                color: vm.phase === "videoFailed" || vm.phase === "refused"
                       ? (banner.theme ? banner.theme.error : "#B3261E")
                       : (banner.theme ? banner.theme.onSurface : "black")
            }
            UploadProgressBar {
                width: parent.width
                visible: vm.phase === "running" || vm.phase === "retrying"
                fraction: vm.progress
            }
        }
        ToolButton {
            id: close
            objectName: "uploadCancelButton"
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            text: "\u2715"
            onClicked: vm.cancel()
        }
    }
}
