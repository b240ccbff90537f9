import QtQuick
import QtQuick.Controls
import Quorvel

// The one-time overlay over the prayer queue that teaches the vertical
// swipe: an arrow sliding up and down, a line of text and a got-it button.
// An upward drag anywhere dismisses it too; the pager beneath gets no gesture
// while it shows.
Rectangle {
    id: hint

    property var texts: ({})

    signal dismissed()

    objectName: "prayerSwipeHint"
    color: Qt.rgba(0, 0, 0, 0.6)

    MouseArea {
        anchors.fill: parent
        property real startY: 0
        preventStealing: true
        onPressed: (mouse) => startY = mouse.y
        onPositionChanged: (mouse) => { if (mouse.y < startY) hint.dismissed() }
        onWheel: (wheel) => wheel.accepted = true
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 400)
        spacing: 16
        Item {
            width: parent.width
            height: 48
            KitIcon {
                id: arrow
                anchors.horizontalCenter: parent.horizontalCenter
                name: "arrowLeft"
                rotation: 90
                size: 48
                color: "white"
                property real shift: 0
                y: shift * size
                SequentialAnimation on shift {
                    running: hint.visible && !NewsViews.reducedAnimations
                    loops: Animation.Infinite
                    NumberAnimation { from: 0.15; to: -0.15; duration: 800; easing.type: Easing.InOutCubic }
                    NumberAnimation { from: -0.15; to: 0.15; duration: 800; easing.type: Easing.InOutCubic }
                }
            }
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textStyle: TypeScale.bodyLarge
            color: "white"
            text: hint.texts["supporter_prayers_swipeHint_label"] ?? ""
        }
        Button {
            objectName: "prayerSwipeHintGotIt"
            anchors.horizontalCenter: parent.horizontalCenter
            highlighted: true
            text: hint.texts["4_1_common_labels_and_buttons_common_got_it_button_label"] ?? ""
            onClicked: hint.dismissed()
        }
    }
}
