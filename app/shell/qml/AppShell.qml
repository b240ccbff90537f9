import QtQuick
import Quorvel

// The application shell around the router-driven view, in the current theme
// and locale, with the window's snack bars, dialogs and bottom sheets over
// every page. Its first build releases the window's first frame; it reports
// the window size and the locale to the shell's effects.
Rectangle {
    id: shell

    required property RootAppState appState
    readonly property AppTheme theme: shell.appState.theme as AppTheme
    readonly property StackRouter router: shell.appState.router as StackRouter
    readonly property AppShellEffects effects: typeof shellEffects !== "undefined" ? shellEffects : null
    readonly property string locale: shell.appState.localization ? shell.appState.localization.locale : ""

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
    // The window's sheets and dialogs draw their controls and texts with the
    // theme too (the pages take theirs from the router view).
    palette.window: shell.kitColors.surface
    palette.windowText: shell.kitColors.textOnSurface
    palette.base: shell.kitColors.surface
    palette.text: shell.kitColors.textOnSurface
    palette.placeholderText: shell.kitColors.textOnSurfaceVariant
    palette.button: shell.kitColors.surface
    palette.buttonText: shell.kitColors.textOnSurface
    palette.highlight: shell.kitColors.primary
    palette.highlightedText: shell.kitColors.textOnPrimary
    palette.brightText: shell.kitColors.textOnPrimary
    palette.link: shell.kitColors.primary
    color: shell.theme ? shell.theme.pageBackground : "#D5E4EB"

    // The toolkit's controls draw with the theme in force as well.
    Binding {
        target: ControlStyle
        property: "theme"
        value: shell.theme
    }

    RouterView {
        anchors.fill: parent
        router: shell.router
        theme: shell.theme
        snackBars: shell.appState.snackBars
        dialogs: shell.appState.dialogs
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

    // The window size and the locale reach the shell's effects.
    function reportSize() {
        if (shell.effects)
            shell.effects.windowSizeChanged(shell.width, shell.height)
    }
    onWidthChanged: reportSize()
    onHeightChanged: reportSize()
    onLocaleChanged: if (shell.effects) shell.effects.localeChanged(shell.locale)

    Component.onCompleted: {
        reportSize()
        if (shell.effects)
            shell.effects.localeChanged(shell.locale)
        shell.appState.shellMounted()
    }
}
