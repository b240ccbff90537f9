import QtQuick
import Quorvel

// One channel of the app menu: its round picture (initials of its name while
// it has none), its name on up to two lines, and at the end the number of
// posts not yet seen (1 to 9, else "10+"), or the invitation or request
// marker for a channel not joined. A tap opens the channel.
Item {
    id: row

    property var channel: ({})
    property AppTheme theme
    // A channel the member runs: a pen at the end opens its edit pages.
    property bool editable: false
    // The translated text of a key.
    property var labelOf: function(key) { return key }

    signal clicked()
    signal editClicked()

    width: parent ? parent.width : 300
    height: 52

    UserAvatar {
        id: avatar
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        radius: 16
        fontSize: 12
        name: row.channel.name || ""
        imageSource: (row.channel.avatarImageId || "") !== ""
                     ? "image://authorized/image/" + row.channel.avatarImageId + "?width=64" : ""
    }
    Text {
        objectName: "channelName"
        anchors.left: avatar.right
        anchors.leftMargin: 12
        anchors.right: marker.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.channel.name || ""
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: row.theme ? row.theme.onSurface : "#191C1D"
        font.family: row.theme ? row.theme.fontFamily : ""
        font.pixelSize: 15
    }
    Rectangle {
        id: marker
        objectName: "channelMarker"
        readonly property string label: row.channel.status === "invited" ? row.labelOf("6_1_channel_join_a_channel_channel_joinChannel_button")
                                      : row.channel.status === "requested" ? row.labelOf("6_1_channel_join_a_channel_channel_membershipPending_title")
                                      : (row.channel.unseenBadge || "")
        visible: label !== ""
        anchors.right: editButton.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: visible ? Math.max(22, markerText.implicitWidth + 12) : 0
        height: 22
        radius: 11
        color: row.theme ? row.theme.primary : "#00677F"
        Text {
            id: markerText
            anchors.centerIn: parent
            text: marker.label
            color: row.theme ? row.theme.onPrimary : "#FFFFFF"
            font.pixelSize: 12
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
    Text {
        id: editButton
        objectName: "channelEditButton"
        visible: row.editable
        anchors.right: parent.right
        anchors.rightMargin: visible ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        width: visible ? 24 : 0
        horizontalAlignment: Text.AlignHCenter
        text: "\u270E"
        color: row.theme ? row.theme.onSurface : "#191C1D"
        font.pixelSize: 18
        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            onClicked: row.editClicked()
        }
    }
}
