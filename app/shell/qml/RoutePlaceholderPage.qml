import QtQuick
import Quorvel

// The page of a route whose feature has not provided its own page yet: it
// names the route.
Rectangle {
    id: page

    property string routeName
    property string argsText
    property AppTheme theme

    objectName: "placeholder:" + routeName
    color: page.theme ? page.theme.pageBackground : "#D5E4EB"

    Text {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: page.routeName
        color: page.theme ? page.theme.onSurface : "#191C1D"
        font.family: page.theme ? page.theme.fontFamily : ""
        font.pixelSize: 22
    }
}
