import QtQuick

// A circular progress indicator: an arc for a value from 0 to 1, or a turning
// quarter arc while the value is null.
Item {
    id: ring

    property var value: null
    property real strokeWidth: 4
    property color color: "black"
    readonly property bool indeterminate: value === null || value === undefined

    Canvas {
        id: canvas
        anchors.fill: parent
        rotation: ring.indeterminate ? spin.angle : -90
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = Math.min(width, height) / 2 - ring.strokeWidth / 2
            const sweep = ring.indeterminate ? Math.PI / 2 : 2 * Math.PI * Math.max(0, Math.min(1, ring.value))
            ctx.strokeStyle = ring.color
            ctx.lineWidth = ring.strokeWidth
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, sweep, false)
            ctx.stroke()
        }
        Connections {
            target: ring
            function onValueChanged() { canvas.requestPaint() }
            function onColorChanged() { canvas.requestPaint() }
        }
    }

    QtObject {
        id: spin
        property real angle: 0
    }
    NumberAnimation {
        target: spin
        property: "angle"
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
        running: ring.indeterminate && ring.visible
    }
}
