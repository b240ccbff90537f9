import QtQuick

// The theme colours the kit's views draw with. The shell passes the current
// theme's colours; these defaults are the light theme's. The colours drawn on
// top of another one are named textOn… (a QML name may not begin with "on").
QtObject {
    property color primary: "#0395CC"
    property color textOnPrimary: "#FFFFFF"
    property color primaryContainer: "#C5E7FF"
    property color textOnPrimaryContainer: "#001E2D"
    property color error: "#B4271F"
    property color textOnError: "#FFFFFF"
    property color surface: "#F8FAFA"
    property color textOnSurface: "#191C1D"
    property color textOnSurfaceVariant: "#42474E"
    property color outline: "#72777F"
    property color outlineVariant: "#C2C7CF"
    property color surfaceContainerHighest: "#DEE3EB"
    property color tertiaryContainer: "#71FBBF"
    property color snackBarBackground: "#E1E3E3"
    property color snackBarText: "#191C1D"
    property color snackBarAction: "#0395CC"
    property color scrim: "#66000000"
    // The toolkit's standard red of error snack bars.
    readonly property color standardRed: "#F44336"
}
