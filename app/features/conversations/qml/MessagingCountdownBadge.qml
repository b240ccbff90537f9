import QtQuick
import Quorvel

// A stopwatch for disappearing messages. Given an `end`, the time left of
// one message beside it ("1h"), kept current while it is counted in minutes;
// given only a thread's `countdown`, the stopwatch alone at `size`.
Item {
    id: badge

    property alias end: state.end
    property alias countdown: state.countdown
    property real size: 12
    property color color: "#72787E"
    property var textStyle: TypeScale.labelSmall
    readonly property alias ticking: state.ticking
    readonly property alias label: state.label

    MessagingCountdownBadgeState { id: state }

    visible: state.shown
    implicitWidth: state.shown ? row.implicitWidth : 0
    implicitHeight: state.shown ? row.implicitHeight : 0

    Accessible.role: Accessible.StaticText
    Accessible.name: state.semantics

    Row {
        id: row
        objectName: badge.end.getTime && !isNaN(badge.end.getTime()) ? "messaging_countdown_badge" : "messaging_countdown_icon"
        visible: state.shown
        spacing: 2
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, badge.width > 0 ? badge.width : implicitWidth)
        clip: true

        KitIcon {
            anchors.verticalCenter: parent.verticalCenter
            size: badge.size
            color: badge.color
            // A stopwatch.
            path: "M15 1H9v2h6V1zm-4 13h2V8h-2v6zm8.03-6.61l1.42-1.42c-.43-.51-.9-.99-1.41-1.41l-1.42 1.42A8.96 8.96 0 0 0 12 4a9 9 0 1 0 9 9c0-2.12-.74-4.07-1.97-5.61zM12 20a7 7 0 1 1 0-14 7 7 0 0 1 0 14z"
        }
        StyledText {
            objectName: "messaging_countdown_label"
            visible: text !== ""
            anchors.verticalCenter: parent.verticalCenter
            textStyle: badge.textStyle
            color: badge.color
            maximumLineCount: 1
            elide: Text.ElideRight
            text: state.label
        }
    }
}
