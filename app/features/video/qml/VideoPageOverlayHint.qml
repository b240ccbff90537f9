import QtQuick
import QtQuick.Controls
import Quorvel

// The one-time hint over the reels: a dark scrim with a bouncing arrow, the
// heading and a got-it button. A fling upward anywhere on it also counts as
// seen and moves on to the next reel.
MouseArea {
    id: hint

    property var texts: ({})
    property color accent: "#4FC3F7"

    signal gotIt()
    signal swipedUp()

    objectName: "videoPageOverlayHint"
    // The scrim takes every press; a tap does not dismiss it.
    preventStealing: true
    property real lastY: 0
    property real lastTime: 0
    property real velocity: 0
    onPressed: (mouse) => { hint.lastY = mouse.y; hint.lastTime = Date.now(); hint.velocity = 0 }
    onPositionChanged: (mouse) => {
        const now = Date.now()
        // Moves within one millisecond count as one millisecond apart.
        if (mouse.y !== hint.lastY)
            hint.velocity = (mouse.y - hint.lastY) / Math.max(1, now - hint.lastTime)
        hint.lastY = mouse.y
        hint.lastTime = now
    }
    // A drag that ends moving upward is a fling up.
    onReleased: if (hint.velocity < 0) hint.swipedUp()

    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.6) }

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 0

        Item {
            width: parent.width
            height: 48
            Text {
                id: arrow
                objectName: "swipeHintArrow"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\u2191"
                font.pixelSize: 48
                font.bold: true
                color: hint.accent
                SequentialAnimation on y {
                    loops: Animation.Infinite
                    NumberAnimation { from: arrow.height * 0.15; to: -arrow.height * 0.15; duration: 800 }
                    NumberAnimation { from: -arrow.height * 0.15; to: arrow.height * 0.15; duration: 800 }
                }
            }
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "swipeHintHeading"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: 20
            font.bold: true
            text: hint.texts["18_1_video_page_overlay_message_heading"] ?? ""
        }
        Item { width: 1; height: 18 }
        Button {
            objectName: "swipeHintGotIt"
            // A click must leave the keyboard with the pager below.
            focusPolicy: Qt.NoFocus
            anchors.horizontalCenter: parent.horizontalCenter
            text: hint.texts["4_1_common_labels_and_buttons_common_got_it_button_label"] ?? "Got it"
            onClicked: hint.gotIt()
        }
    }
}
