import QtQuick
import Quorvel

// The application shell around the router-driven view, in the current theme
// and locale, with the window's snack bars, dialogs and bottom sheets over
// every page. Its first build releases the window's first frame.
Rectangle {
    id: shell

    required property RootAppState appState
    readonly property AppTheme theme: shell.appState.theme as AppTheme
    readonly property StackRouter router: shell.appState.router as StackRouter

    // The kit draws with the theme in force.
    readonly property KitColors kitColors: KitColors {
        primary: shell.theme ? shell.theme.primary : "#0395CC"
        textOnPrimary: shell.theme ? shell.theme.onPrimary : "#FFFFFF"
        error: shell.theme ? shell.theme.error : "#B4271F"
        surface: shell.theme ? shell.theme.surface : "#F8FAFA"
        textOnSurface: shell.theme ? shell.theme.onSurface : "#191C1D"
        textOnSurfaceVariant: shell.theme ? shell.theme.onSurfaceVariant : "#42474E"
        outline: shell.theme ? shell.theme.outline : "#72777F"
        snackBarBackground: shell.theme ? shell.theme.snackBarBackground : "#E1E3E3"
        snackBarText: shell.theme ? shell.theme.onSurface : "#191C1D"
        snackBarAction: shell.theme ? shell.theme.snackBarAction : "#0395CC"
    }

    objectName: "appShell"
    color: shell.theme ? shell.theme.pageBackground : "#D5E4EB"

    RouterView {
        anchors.fill: parent
        router: shell.router
        theme: shell.theme
    }

    SnackBarHost {
        anchors.fill: parent
        controller: shell.appState.snackBars
        colors: shell.kitColors
    }
    BottomSheetHost {
        anchors.fill: parent
        controller: shell.appState.sheets
        colors: shell.kitColors
    }
    DialogHost {
        anchors.fill: parent
        controller: shell.appState.dialogs
        colors: shell.kitColors
    }

    Component.onCompleted: shell.appState.shellMounted()
}
