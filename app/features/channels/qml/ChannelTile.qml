import QtQuick
import Quorvel

// A channel in a list: its picture (avatar, else cover) or its initials in a
// circle, its name over its privacy (or the privacy over the name), and a
// chevron at the end.
Item {
    id: tile

    // channelTileData: id, name, privateChannel, pictureId, blurHash, initials.
    property var channel: ({})
    property AppTheme theme
    property var texts: ({})
    // The privacy above the name (share page) instead of below it (Discover).
    property bool privacyFirst: false
    property bool showChevron: true
    // The initials shown without a picture (the share page uses the first letter).
    property string initials: tile.channel.initials ?? ""

    signal tapped()

    objectName: "channelTile:" + (tile.channel.id ?? "")
    implicitHeight: 64

    readonly property string privacyLabel: tile.channel.privateChannel
        ? (tile.texts["4_1_common_labels_and_buttons_common_private_channel_label"] ?? "")
        : (tile.texts["4_1_common_labels_and_buttons_common_public_label"] ?? "")

    Rectangle {
        id: circle
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 40; height: 40; radius: 20
        clip: true
        color: tile.theme ? Qt.lighter(tile.theme.primary, 1.6) : "#B3E5FC"
        Text {
            objectName: "channelInitials"
            anchors.centerIn: parent
            visible: (tile.channel.pictureId ?? "") === ""
            text: tile.initials
            font.pixelSize: 15
            color: tile.theme ? tile.theme.onSurface : "#191C1D"
        }
        UserAvatar {
            anchors.fill: parent
            visible: (tile.channel.pictureId ?? "") !== ""
            radius: 20
            imageSource: (tile.channel.pictureId ?? "") === "" ? ""
                         : "image://authorized/image/" + tile.channel.pictureId + "?width=80"
            name: tile.channel.name ?? ""
        }
    }
    Column {
        anchors.left: circle.right
        anchors.leftMargin: 16
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Row {
            spacing: 4
            visible: tile.privacyFirst
            ChannelGlyph { glyph: tile.channel.privateChannel ? "lock" : "globe"; size: 14; color: tile.theme ? tile.theme.onSurfaceVariant : "#40484C" }
            StyledText {
                textStyle: TypeScale.bodySmall
                text: tile.privacyLabel
                color: tile.theme ? tile.theme.onSurfaceVariant : "#40484C"
            }
        }
        StyledText {
            objectName: "channelName"
            width: parent.width
            textStyle: TypeScale.titleMedium
            elide: Text.ElideRight
            text: tile.channel.name ?? ""
            color: tile.theme ? tile.theme.onSurface : "#191C1D"
        }
        Row {
            spacing: 4
            visible: !tile.privacyFirst
            ChannelGlyph { glyph: tile.channel.privateChannel ? "lock" : "globe"; size: 14; color: tile.theme ? tile.theme.onSurfaceVariant : "#40484C" }
            StyledText {
                textStyle: TypeScale.bodySmall
                text: tile.privacyLabel
                color: tile.theme ? tile.theme.onSurfaceVariant : "#40484C"
            }
        }
    }
    ChannelGlyph {
        id: chevron
        visible: tile.showChevron
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        glyph: "chevron"
        size: 20
        color: tile.theme ? tile.theme.onSurfaceVariant : "#40484C"
    }
    TapHandler { onTapped: tile.tapped() }
}
