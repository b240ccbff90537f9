import QtQuick
import Quorvel

// One post-type tab of the home feed (the route names the type).
HomeFeedTabPage {
    objectName: "page:" + routeName
}
