import QtQuick

// The theme colours the kit's views draw with. Pages pass the current theme's
// colours; these defaults are the light theme's.
QtObject {
    property color primary: "#3b5bdb"
    property color onPrimary: "#ffffff"
    property color primaryContainer: "#dbe1ff"
    property color onPrimaryContainer: "#00164e"
    property color error: "#ba1a1a"
    property color onError: "#ffffff"
    property color surface: "#fbf8ff"
    property color onSurface: "#1b1b21"
    property color onSurfaceVariant: "#45464f"
    property color outline: "#767680"
    property color outlineVariant: "#c6c5d0"
    property color surfaceContainerHighest: "#e3e1ec"
    property color tertiaryContainer: "#ffd8e4"
    property color snackBarBackground: "#303036"
    property color snackBarText: "#f2f0f7"
    property color snackBarAction: "#b4c5ff"
    property color scrim: "#66000000"
    // The toolkit's standard red of error snack bars.
    readonly property color standardRed: "#f44336"
}
