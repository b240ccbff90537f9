import QtQuick
import QtQuick.Controls
import Quorvel

// The welcome slideshow's dialog: 400 by 860 with rounded corners on wide
// windows, 400 wide and as high as the window on extra-wide ones, the whole
// window otherwise. It shows the welcome slideshow; closing it refreshes the
// home feed.
Popup {
    id: dialog

    property DashboardState dash
    property AppTheme theme
    property var labelOf: function(key) { return key }
    // The page that shows the dialog; the slideshow reaches the application
    // through it.
    property Item hostPage
    readonly property var box: dialog.dash && dialog.parent
                               ? dialog.dash.welcomeDialogGeometry(dialog.parent.width, dialog.parent.height)
                               : ({ width: 400, height: 600, padding: 0, radius: 0 })

    modal: true
    padding: 0
    width: dialog.box.width
    height: Math.min(dialog.box.height, dialog.parent ? dialog.parent.height - 2 * dialog.box.padding : dialog.box.height)
    x: dialog.parent ? (dialog.parent.width - width) / 2 : 0
    y: dialog.parent ? (dialog.parent.height - height) / 2 : 0

    onOpened: dialog.forceActiveFocus()
    onClosed: if (dialog.dash) dialog.dash.welcomeClosed()

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
        NumberAnimation { property: "scale"; from: 0.95; to: 1; duration: 200 }
    }

    background: Rectangle {
        objectName: "welcomeDialogBox"
        radius: dialog.box.radius
        color: dialog.theme ? dialog.theme.surface : "#F8FAFB"
    }

    // The slideshow is built anew each time the dialog opens.
    contentItem: Item {
        clip: true
        Loader {
            id: slideshow
            anchors.fill: parent
            active: dialog.visible
            focus: true
            sourceComponent: WelcomeSlideshow {
                hostPage: dialog.hostPage
                theme: dialog.theme
                onCloseRequested: dialog.close()
            }
        }
    }
}
