import QtQuick
import QtQuick.Controls
import Quorvel

// A member's invites: how many are used, who was invited, and giving up to
// 12 more at a time.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: UserInfoInvitesState { id: ps; page: root }
    objectName: "page:UserInfoInvitesRoute"
    title: ""

    Text {
        objectName: "invitesHeading"
        width: parent.width
        text: ps.heading
        wrapMode: Text.WordWrap
        font.pixelSize: 22
        font.weight: Font.Medium
        color: root.textColor
    }
    Text {
        objectName: "invitesUsage"
        visible: ps.usage !== ""
        width: parent.width
        text: ps.usage
        wrapMode: Text.WordWrap
        font.pixelSize: 15
        color: root.subtleColor
    }
    Row {
        spacing: 12
        Slider {
            id: slider
            objectName: "invitesSlider"
            width: 250
            from: 0
            to: 12
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: ps.slider
            onMoved: ps.slider = value
        }
        Text {
            objectName: "sliderValue"
            anchors.verticalCenter: parent.verticalCenter
            text: Math.round(ps.slider)
            color: root.textColor
            font.pixelSize: 16
        }
    }
    BusyIndicator { visible: ps.busy; running: visible }
    Button {
        objectName: "giveMoreButton"
        visible: !ps.busy
        focusPolicy: Qt.NoFocus
        enabled: ps.slider > 0
        text: "Give more invites  \u2795"
        onClicked: ps.giveMore()
    }
    BusyIndicator { visible: ps.slotsLoading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
    Column {
        objectName: "slots"
        width: parent.width
        spacing: 8
        Repeater {
            model: ps.slotList
            Rectangle {
                required property var modelData
                objectName: modelData.used ? "usedSlot:" + modelData.index : "emptySlot:" + modelData.index
                width: parent.width
                height: 60
                radius: 12
                color: root.surfaceColor
                border.color: Qt.rgba(root.outlineColor.r, root.outlineColor.g, root.outlineColor.b, 0.3)
                UserAvatar {
                    id: slotAvatar
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    visible: parent.modelData.used
                    radius: 20
                    name: parent.modelData.name ?? ""
                    imageSource: (parent.modelData.pictureId ?? "") !== "" ? "image://authorized/image/" + parent.modelData.pictureId + "?width=80" : ""
                }
                Column {
                    anchors { left: parent.left; leftMargin: 64; right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    Text {
                        text: parent.parent.modelData.used ? parent.parent.modelData.name : "Invite " + (parent.parent.modelData.index + 1) + " not used yet"
                        color: parent.parent.modelData.used ? root.textColor : root.subtleColor
                        font.pixelSize: 15
                    }
                    Text {
                        visible: text !== ""
                        text: parent.parent.modelData.location ?? ""
                        color: root.subtleColor
                        font.pixelSize: 13
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: parent.modelData.used
                    onClicked: ps.openProfile(parent.modelData.id)
                }
            }
        }
    }
}
