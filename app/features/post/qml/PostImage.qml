import QtQuick
import Quorvel

// A picture of a post, a channel or a person by image id, loaded from the
// address the page's state asks the server for; a soft box meanwhile.
Item {
    id: view

    property ImageAddresses images
    property string imageId
    property int requestWidth: 600
    property int fillMode: Image.PreserveAspectCrop
    property color placeholder: "#DDE3E6"
    readonly property bool loaded: picture.status === Image.Ready

    Rectangle {
        anchors.fill: parent
        color: view.placeholder
        visible: !view.loaded
    }

    Image {
        id: picture
        objectName: "postImagePicture"
        anchors.fill: parent
        asynchronous: true
        cache: true
        fillMode: view.fillMode
        sourceSize.width: view.requestWidth
        source: view.images && view.imageId !== "" ? (view.images.revision, view.images.address(view.imageId, view.requestWidth)) : ""
    }
}
