import QtQuick

// The surface of a dialog: centred over its parent, at most 560 wide, the
// toolkit's inset of 40 from the window's sides and 24 from its top and
// bottom, 24 of padding inside.
Rectangle {
    id: surface

    default property alias content: column.data
    property KitColors colors: KitColors {}
    property alias spacing: column.spacing
    readonly property real maxWidth: 560
    readonly property real padding: 24

    // The area the dialog is centred in and kept inside (the window's layer).
    property Item bounds: parent

    width: Math.max(0, Math.min(maxWidth, Math.max(280, column.implicitWidth + 2 * padding),
                                (bounds ? bounds.width : maxWidth) - 80))
    height: Math.min(column.implicitHeight + 2 * padding, (bounds ? bounds.height : height) - 48)
    anchors.centerIn: parent
    radius: 28
    color: colors.surface
    clip: true

    // Taps on the surface are not taps outside.
    MouseArea {
        anchors.fill: parent
    }

    Column {
        id: column
        x: surface.padding
        y: surface.padding
        width: surface.width - 2 * surface.padding
    }
}
