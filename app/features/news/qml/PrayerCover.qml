import QtQuick
import Quorvel

// The picture behind a prayer card, or only its gradients: a diagonal one
// from the surface toward primary, the picture when it is a real web
// address, and a dark vertical shade over everything.
Item {
    id: cover

    property string storyId
    property string coverUrl
    property string objectPosition
    property KitColors colors: KitColors {}
    readonly property alias state: coverState
    readonly property alias loaded: coverState.loaded

    function mix(a, b, f) { return Qt.rgba(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1) }

    objectName: "prayerCover"
    clip: true

    PrayerCoverState { id: coverState; coverUrl: cover.coverUrl }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: cover.mix(cover.colors.surface, cover.colors.primary, 0.35) }
            GradientStop { position: 1; color: cover.colors.surface }
        }
    }

    Image {
        id: picture
        objectName: "prayer_cover_" + cover.storyId + "_" + coverState.nonce
        anchors.fill: parent
        visible: coverState.real
        source: coverState.source
        cache: false
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        smooth: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
        onStatusChanged: coverState.imageStatus(status)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.4) }
            GradientStop { position: 0.45; color: Qt.rgba(0, 0, 0, 0.2) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
        }
    }
}
