import QtQuick
import Quorvel

// The dialogs and snack bars of the shell's scope, over every page.
Item {
    id: overlays

    required property ShellScope scope

    DialogHost {
        anchors.fill: parent
        controller: overlays.scope.dialogs
    }
    SnackBarHost {
        anchors.fill: parent
        controller: overlays.scope.snackBars
    }
}
