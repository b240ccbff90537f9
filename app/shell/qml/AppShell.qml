import QtQuick
import Quorvel

// The application shell around the router-driven view, in the current theme
// and locale. Its first build releases the window's first frame. It reports
// the window size and the locale to the shell's effects and hosts the dialogs
// and snack bars over every page.
Rectangle {
    id: shell

    required property RootAppState appState
    readonly property AppTheme theme: shell.appState.theme as AppTheme
    readonly property StackRouter router: shell.appState.router as StackRouter
    readonly property ShellScope scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property AppShellEffects effects: typeof shellEffects !== "undefined" ? shellEffects : null
    readonly property string locale: shell.appState.localization ? shell.appState.localization.locale : ""

    objectName: "appShell"
    color: shell.theme ? shell.theme.pageBackground : "#D5E4EB"

    RouterView {
        anchors.fill: parent
        router: shell.router
        theme: shell.theme
    }

    // Loaded by address, so that the pages stay usable should the overlays
    // fail to load.
    Loader {
        anchors.fill: parent
        active: shell.scope !== null
        Component.onCompleted: setSource("ShellOverlays.qml", { "scope": shell.scope })
    }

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
