import QtQuick
import Quorvel

// The icons of the channel pages, drawn here on a 24 by 24 grid: lock, globe,
// chevron, clock, alert, bell, bellOff, more (vertical dots), dots
// (horizontal dots), plus, search, close, people, back.
KitIcon {
    id: glyph

    property string glyph: ""

    readonly property var shapes: ({
        // A padlock: the shackle over a body with a keyhole.
        "lock": "M7 10V7.5a5 5 0 0 1 10 0V10h.5A1.5 1.5 0 0 1 19 11.5v8a1.5 1.5 0 0 1-1.5 1.5h-11A1.5 1.5 0 0 1 5 19.5v-8A1.5 1.5 0 0 1 6.5 10H7zm2 0h6V7.5a3 3 0 0 0-6 0V10zm2 4v3h2v-3z",
        // A ring crossed by the equator and a meridian.
        "globe": "M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20zM12 4a8 8 0 1 1 0 16a8 8 0 1 1 0-16zM11 4h2v16h-2zM4 11h16v2H4z",
        "chevron": "M9.3 5.3L8 6.6l5.4 5.4L8 17.4l1.3 1.3 6.7-6.7z",
        // A ring with the hands at ten past.
        "clock": "M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20zM12 4a8 8 0 1 1 0 16a8 8 0 1 1 0-16zM11 6.5h2v5l3.6 2.1-1 1.7-4.6-2.7z",
        "alert": "M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20zM12 4a8 8 0 1 1 0 16a8 8 0 1 1 0-16zM11 6.5h2v7h-2zM11 15.5h2v2h-2z",
        "bell": "M12 22.5a2.3 2.3 0 0 0 2.3-2.3h-4.6a2.3 2.3 0 0 0 2.3 2.3zM18 16.5v-5.3a6 6 0 0 0-4.8-5.9V4.3a1.2 1.2 0 0 0-2.4 0v1a6 6 0 0 0-4.8 5.9v5.3L4 18.5v.8h16v-.8z",
        "bellOff": "M12 22.5a2.3 2.3 0 0 0 2.3-2.3h-4.6a2.3 2.3 0 0 0 2.3 2.3zM18 15V11.2a6 6 0 0 0-4.8-5.9V4.3a1.2 1.2 0 0 0-2.4 0v1a5.9 5.9 0 0 0-2.2 1zM3.4 2.6L2 4l4.1 4.1a6 6 0 0 0-.1 1.1v7.3L4 18.5v.8h13.2l2.8 2.8 1.4-1.4z",
        "more": "M12 4a2 2 0 1 0 0 4a2 2 0 1 0 0-4zM12 10a2 2 0 1 0 0 4a2 2 0 1 0 0-4zM12 16a2 2 0 1 0 0 4a2 2 0 1 0 0-4z",
        "dots": "M6 10a2 2 0 1 0 0 4a2 2 0 1 0 0-4zM12 10a2 2 0 1 0 0 4a2 2 0 1 0 0-4zM18 10a2 2 0 1 0 0 4a2 2 0 1 0 0-4z",
        "plus": "M11 5h2v6h6v2h-6v6h-2v-6H5v-2h6z",
        "search": "M10 3a7 7 0 1 0 0 14a7 7 0 1 0 0-14zM10 5a5 5 0 1 1 0 10a5 5 0 1 1 0-10zM15.3 16.7l1.4-1.4 5 5-1.4 1.4z",
        "close": "M6.4 5L5 6.4 10.6 12 5 17.6 6.4 19 12 13.4 17.6 19 19 17.6 13.4 12 19 6.4 17.6 5 12 10.6z",
        "people": "M9 4a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7zM16.5 5a3 3 0 1 0 0 6a3 3 0 1 0 0-6zM2 19.5c0-3.3 3.1-5.5 7-5.5s7 2.2 7 5.5V20H2zM17.6 14.2c2.7.3 4.4 2.1 4.4 4.8V20h-4.3v-.5c0-2-.4-3.8-.1-5.3z",
        "back": "M20 11H7.8l5.6-5.6L12 4l-8 8 8 8 1.4-1.4L7.8 13H20z"
    })

    path: glyph.shapes[glyph.glyph] ?? ""
}
