import QtQuick

// A small monochrome icon of the kit, drawn from vector outlines on a 24 by 24
// grid and scaled to `size`, in `color`.
Canvas {
    id: icon

    property string name
    // An outline of the caller's own (24 by 24 grid), used instead of `name`.
    property string path: ""
    property real size: 24
    property color color: "black"

    readonly property var outlines: ({
        "close": "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z",
        "check": "M9 16.17L4.83 12l-1.42 1.41L9 19 21 7l-1.41-1.41z",
        "warning": "M1 21h22L12 2 1 21zm12-3h-2v-2h2v2zm0-4h-2v-4h2v4z",
        "chevronLeft": "M15.41 7.41L14 6l-6 6 6 6 1.41-1.41L10.83 12z",
        "arrowLeft": "M20 11H7.83l5.59-5.59L12 4l-8 8 8 8 1.41-1.41L7.83 13H20v-2z",
        "play": "M8 5v14l11-7z",
        // A framed picture of hills.
        "image": "M21 19V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2zM8.5 13.5l2.5 3 3.5-4.5 4.5 6H5l3.5-4.5z",
        // A film camera and a page with a folded corner.
        "video": "M4 6h11a1 1 0 0 1 1 1v3.5l5-4v11l-5-4V17a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1z",
        "document": "M6 2h8l6 6v13a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1V3a1 1 0 0 1 1-1zm7 1.5V9h5.5L13 3.5zM8 13h8v1.5H8V13zm0 3.5h8V18H8v-1.5z",
        "pause": "M6 19h4V5H6v14zm8-14v14h4V5h-4z",
        "refresh": "M17.65 6.35A7.96 7.96 0 0 0 12 4a8 8 0 1 0 7.73 10h-2.08A6 6 0 1 1 12 6c1.66 0 3.14.69 4.22 1.78L13 11h7V4l-2.35 2.35z",
        "wifiOff": "M2.1 3.51L3.51 2.1l18.38 18.38-1.41 1.41-6.3-6.3A3 3 0 0 0 9 18l3 3 3-3-.17-.17-1.46-1.46L12 18l-1.59-1.59a1 1 0 0 1 1.42-1.42l.35.35-2.53-2.53a5 5 0 0 0-2.65 1.4L5.6 12.8a7.9 7.9 0 0 1 2.65-1.76L6.1 8.9A11 11 0 0 0 3.17 10.8L1.76 9.39A13 13 0 0 1 4.6 7.4zM12 7c3.03 0 5.78 1.23 7.78 3.22l1.41-1.41A13 13 0 0 0 9.3 5.3l1.77 1.77C11.38 7.02 11.69 7 12 7zm4.7 5.7l1.4-1.4a8 8 0 0 0-4.2-2.3z",
        "network": "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm-1 17.93A8 8 0 0 1 4.07 13H8v2a2 2 0 0 0 2 2h1v2.93zM17.9 17.39A2 2 0 0 0 16 16h-1v-3a1 1 0 0 0-1-1H8v-2h2a1 1 0 0 0 1-1V7h2a2 2 0 0 0 2-2v-.41a8 8 0 0 1 2.9 12.8z",
        "globe": "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm6.93 6h-2.95a15.6 15.6 0 0 0-1.38-3.56A8 8 0 0 1 18.93 8zM12 4.04c.83 1.2 1.48 2.53 1.91 3.96h-3.82c.43-1.43 1.08-2.76 1.91-3.96zM4.26 14A8.2 8.2 0 0 1 4 12c0-.69.1-1.36.26-2h3.38a16.5 16.5 0 0 0 0 4H4.26zm.82 2h2.95c.32 1.25.78 2.45 1.38 3.56A8 8 0 0 1 5.08 16zm2.95-8H5.08a8 8 0 0 1 4.33-3.56A15.6 15.6 0 0 0 8.03 8zM12 19.96A14 14 0 0 1 10.09 16h3.82A14 14 0 0 1 12 19.96zM14.34 14H9.66a14.7 14.7 0 0 1 0-4h4.68a14.7 14.7 0 0 1 0 4zm.25 5.56c.6-1.11 1.06-2.31 1.38-3.56h2.95a8 8 0 0 1-4.33 3.56zM16.36 14a16.5 16.5 0 0 0 0-4h3.38a8.2 8.2 0 0 1 0 4h-3.38z"
    })

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    onNameChanged: requestPaint()
    onPathChanged: requestPaint()
    onColorChanged: requestPaint()
    onSizeChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const outline = icon.path !== "" ? icon.path : icon.outlines[icon.name]
        if (!outline)
            return
        ctx.scale(width / 24, height / 24)
        ctx.fillStyle = icon.color
        ctx.path = outline
        ctx.fill()
    }
}
