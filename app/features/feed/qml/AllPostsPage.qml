import QtQuick
import Quorvel

// The All tab of the home feed.
HomeFeedTabPage {
    objectName: "page:AllRoute"
    showVideoShelf: true
}
