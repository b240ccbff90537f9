import QtQuick
import Quorvel

// A person's (or channel's) round picture, or their initials when there is no
// picture or it fails to load; nothing when there is neither.
Item {
    id: avatar

    // The picture's address; empty for none.
    property url imageSource: ""
    property real radius: 20
    property real ring: 0
    property int fillMode: Image.PreserveAspectCrop
    property var name: null
    property real fontSize: 16
    property KitColors colors: KitColors {}

    readonly property string initials: Kit.userInitials(avatar.name)
    readonly property bool hasImage: imageSource.toString() !== ""
    readonly property bool drawsNothing: !hasImage && initials === "" && (name === null || name === undefined || name === "")
    // The picture is requested at the diameter in whole pixels.
    readonly property int requestedWidth: Math.floor(2 * radius)

    implicitWidth: 2 * radius
    implicitHeight: 2 * radius

    Rectangle {
        id: outer
        objectName: "avatarOuter"
        visible: !avatar.drawsNothing
        anchors.fill: parent
        radius: width / 2
        color: avatar.colors.surface

        Rectangle {
            id: inner
            objectName: "avatarInitialsCircle"
            visible: !avatar.hasImage || picture.status === Image.Error
            anchors.fill: parent
            anchors.margins: avatar.ring
            radius: width / 2
            color: avatar.colors.primaryContainer
            Text {
                objectName: "avatarInitials"
                anchors.centerIn: parent
                text: avatar.initials
                font.pixelSize: avatar.fontSize
                font.weight: Font.Normal
                color: avatar.colors.textOnPrimaryContainer
            }
        }

        Image {
            id: picture
            objectName: "avatarPicture"
            visible: avatar.hasImage && status !== Image.Error
            anchors.fill: parent
            anchors.margins: avatar.ring
            source: avatar.imageSource
            sourceSize.width: avatar.requestedWidth
            fillMode: avatar.fillMode
            asynchronous: true
            layer.enabled: visible
            layer.smooth: true
        }
    }
}
