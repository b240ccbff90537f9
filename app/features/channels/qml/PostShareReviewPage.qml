import QtQuick
import Quorvel

// A notice that the shared post is being reviewed; closing leads home.
FocusScope {
    id: page

    property string routeName
    property AppTheme theme
    readonly property color textColor: page.theme ? page.theme.onSurface : "#191C1D"

    objectName: "page:PostShareReviewRoute"

    PostShareReviewState { id: review; page: page }

    Component.onCompleted: page.forceActiveFocus()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
            review.close()
        }
    }

    Rectangle { anchors.fill: parent; color: page.theme ? page.theme.pageBackground : "#D5E4EB" }

    Item {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        Item {
            id: closeButton
            objectName: "reviewClose"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40; height: 40
            ChannelGlyph { anchors.centerIn: parent; glyph: "close"; size: 22; color: page.textColor }
            TapHandler { onTapped: review.close() }
        }
        StyledText {
            anchors.left: closeButton.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TypeScale.titleLarge
            text: review.texts["5_3_edit_a_post_share_review_pageTitle"] ?? ""
            color: page.textColor
        }
    }
    Column {
        anchors.top: bar.bottom
        anchors.topMargin: 16
        x: 16
        width: parent.width - 32
        spacing: 24
        StyledText {
            width: page.width >= 600 ? Math.min(parent.width, 300) : parent.width
            wrapMode: Text.Wrap
            textStyle: TypeScale.bodyLarge
            text: review.texts["5_3_edit_a_post_share_review_helpText"] ?? ""
            color: page.textColor
        }
        Image {
            width: 200
            fillMode: Image.PreserveAspectFit
            source: "file:" + Kit.assetsPath + "/images/errors/maintenancePage.png"
        }
    }
}
