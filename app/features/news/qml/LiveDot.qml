import QtQuick
import Quorvel

// The pulsing live marker: a ring, a swelling dot and a ripple that grows to
// 2.4 times the ring while fading. Stands at mid-cycle with reduced
// animations or while its page is not current.
Item {
    id: dot

    property color color: "#0395CC"
    property bool animationsEnabled: true
    property real t: 0.5

    function clamp01(x) { return Math.max(0, Math.min(1, x)) }
    // Cubic Bézier easing with (x1, y1, x2, y2), solved by bisection.
    function bezier(x1, y1, x2, y2, x) {
        if (x <= 0) return 0
        if (x >= 1) return 1
        const at = (a, b, s) => 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s
        let lo = 0, hi = 1, s = x
        for (let i = 0; i < 24; ++i) {
            s = (lo + hi) / 2
            if (at(x1, x2, s) < x) lo = s; else hi = s
        }
        return at(y1, y2, s)
    }
    readonly property real l: bezier(0, 0, 0.58, 1, clamp01(t / 0.8))
    readonly property real o: bezier(0.42, 0, 0.58, 1, 1 - Math.abs(2 * t - 1))

    objectName: "liveDot"
    width: 14
    height: 14

    Rectangle {
        objectName: "liveDotRipple"
        anchors.centerIn: parent
        width: 14; height: 14; radius: 7
        color: "transparent"
        border.width: 1.5
        border.color: dot.color
        opacity: (1 - dot.l) * 0.85
        visible: opacity > 0
        scale: 1 + 1.4 * dot.l
    }
    Rectangle {
        anchors.centerIn: parent
        width: 14; height: 14; radius: 7
        color: "transparent"
        border.width: 1.5
        border.color: dot.color
    }
    Rectangle {
        anchors.centerIn: parent
        width: 8; height: 8; radius: 4
        color: dot.color
        opacity: 0.7 + 0.3 * dot.o
        scale: 0.7 + 0.3 * dot.o
    }

    NumberAnimation on t {
        running: dot.animationsEnabled && !NewsViews.reducedAnimations
        from: 0
        to: 1
        duration: 1600
        loops: Animation.Infinite
        onRunningChanged: if (!running) dot.t = 0.5
    }
}
