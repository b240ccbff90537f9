import QtQuick

// The viewfinder over the camera: four grey corner brackets on a square, each
// a quarter circle of radius d / 2 in its corner's d × d square (d = 0.08 of
// the side) continued by two strokes along the edges from d / 2 to 3d / 2
// away from the corner.
Canvas {
    id: overlay

    objectName: "qrViewfinder"
    height: width
    onWidthChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        const a = width
        const d = 0.08 * a
        const r = d / 2
        ctx.reset()
        ctx.strokeStyle = Qt.rgba(158 / 255, 158 / 255, 158 / 255, 1)
        ctx.lineWidth = 5
        ctx.lineCap = "round"
        const deg = Math.PI / 180
        // Each corner: the centre of its arc, the arc's start and the two strokes.
        const corners = [
            { cx: r, cy: r, from: 180, strokes: [[d / 2, 0, 3 * d / 2, 0], [0, d / 2, 0, 3 * d / 2]] },
            { cx: a - r, cy: r, from: 270, strokes: [[a - 3 * d / 2, 0, a - d / 2, 0], [a, d / 2, a, 3 * d / 2]] },
            { cx: a - r, cy: a - r, from: 0, strokes: [[a, a - d / 2, a, a - 3 * d / 2], [a - d / 2, a, a - 3 * d / 2, a]] },
            { cx: r, cy: a - r, from: 90, strokes: [[0, a - d / 2, 0, a - 3 * d / 2], [d / 2, a, 3 * d / 2, a]] }
        ]
        for (const c of corners) {
            ctx.beginPath()
            ctx.arc(c.cx, c.cy, r, c.from * deg, (c.from + 90) * deg, false)
            ctx.stroke()
            for (const s of c.strokes) {
                ctx.beginPath()
                ctx.moveTo(s[0], s[1])
                ctx.lineTo(s[2], s[3])
                ctx.stroke()
            }
        }
    }
}
