import QtQuick
import QtQuick.Controls
import Quorvel

// The sheet behind the chip of a member's first or second post: it invites
// the reader to look at the post and encourage its author. The view button
// and "Not now" each log their own answer; any other way out (a drag down, a
// tap outside, Escape) logs the close once, when the sheet goes.
Column {
    id: encouragement

    property PostViewsState views
    property AppTheme theme
    property string postId
    // False for a second post.
    property bool isFirstPost: true
    // Given by the opener: opens the post (none: the post is on screen already).
    property var viewPost: null
    // Set by the sheet that shows this content.
    property SheetState sheet
    // One of the buttons answered.
    property bool handled: false

    function text(key) { return encouragement.views ? (encouragement.views.texts[key] ?? "") : "" }
    function answer(viewed) {
        encouragement.handled = true
        if (encouragement.views)
            encouragement.views.encouragementAnswered(encouragement.postId, encouragement.isFirstPost, viewed)
        if (viewed && typeof encouragement.viewPost === "function")
            encouragement.viewPost()
        if (encouragement.sheet)
            encouragement.sheet.close()
    }

    objectName: "postEncouragementSheet"
    width: parent ? parent.width : 360
    spacing: 12
    topPadding: 24
    bottomPadding: 24

    StyledText {
        objectName: "encouragementTitle"
        x: 24
        width: encouragement.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textStyle: TypeScale.titleLarge
        color: encouragement.theme ? encouragement.theme.onSurface : "#191C1D"
        text: encouragement.text("4_4_view_posts_common_encourage_others")
    }
    StyledText {
        objectName: "encouragementMessage"
        x: 24
        width: encouragement.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textStyle: TypeScale.bodyMedium
        color: encouragement.theme ? encouragement.theme.onSurfaceVariant : "#40484C"
        text: encouragement.text(encouragement.isFirstPost ? "4_4_view_posts_common_first_post_message"
                                                           : "4_4_view_posts_common_second_post_message")
    }
    Button {
        objectName: "encouragementViewPost"
        anchors.horizontalCenter: parent.horizontalCenter
        highlighted: true
        text: encouragement.text("4_4_view_posts_common_view_their_post")
        onClicked: encouragement.answer(true)
    }
    Button {
        objectName: "encouragementNotNow"
        anchors.horizontalCenter: parent.horizontalCenter
        flat: true
        text: encouragement.text("4_1_common_labels_and_buttons_common_not_now_button_label")
        onClicked: encouragement.answer(false)
    }

    Component.onDestruction: {
        if (!encouragement.handled && encouragement.views)
            encouragement.views.encouragementAnswered(encouragement.postId, encouragement.isFirstPost, false)
    }
}
