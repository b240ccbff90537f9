import QtQuick
import QtQuick.Controls
import Quorvel

// A member's recorded actions, newest as the server sends them.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: UserInfoActivityHistoryState { id: ps; page: root }
    objectName: "page:UserInfoActivityHistoryRoute"
    title: ps.label("8_0_view_profile_profile_userInfo_activityHistoryTitle")

    UserInfoHeader {
        theme: root.theme
        header: ps.header
        loading: ps.profileLoading
    }
    SectionCard {
        objectName: "historyCard"
        theme: root.theme
        title: ps.label("8_0_view_profile_profile_userInfo_activityHistoryHeader")
        BusyIndicator { visible: ps.historyLoading; running: visible; height: 32; width: 32 }
        Text {
            objectName: "nothingFound"
            visible: !ps.historyLoading && ps.entries.length === 0
            text: ps.label("4_1_common_labels_and_buttons_common_nothing_found_label")
            color: root.subtleColor
            font.pixelSize: 14
        }
        Repeater {
            model: ps.entries
            Column {
                required property var modelData
                required property int index
                objectName: "entry:" + index
                width: parent ? parent.width : 300
                spacing: 2
                Rectangle { visible: index > 0; width: parent.width; height: 1; color: Qt.rgba(root.outlineColor.r, root.outlineColor.g, root.outlineColor.b, 0.3) }
                Text { width: parent.width; text: modelData.description; wrapMode: Text.WordWrap; color: root.textColor; font.pixelSize: 15 }
                Text { objectName: "entryDate"; text: modelData.date; color: root.subtleColor; font.pixelSize: 13 }
            }
        }
    }
}
