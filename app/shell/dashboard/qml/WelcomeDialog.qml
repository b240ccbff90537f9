import QtQuick
import QtQuick.Controls
import Quorvel

// The welcome slideshow's dialog: 400 by 860 with rounded corners on wide
// windows, 400 wide and as high as the window on extra-wide ones, the whole
// window otherwise. Closing it refreshes the home feed.
Popup {
    id: dialog

    property DashboardState dash
    property AppTheme theme
    property var labelOf: function(key) { return key }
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

    contentItem: Item {
        clip: true
        Column {
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 24
            AppLogo {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 112
                height: 36
            }
            StyledText {
                textStyle: TypeScale.headlineSmall
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: dialog.labelOf("4_3_home_app_menu_appMenu_welcome_menuItem")
                color: dialog.theme ? dialog.theme.onSurface : "#191C1D"
            }
            Button {
                objectName: "welcomeDialogClose"
                anchors.horizontalCenter: parent.horizontalCenter
                text: dialog.labelOf("4_1_common_labels_and_buttons_common_got_it_button_label")
                onClicked: dialog.close()
            }
        }
    }
}
