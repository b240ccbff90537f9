import QtQuick
import QtQuick.Controls
import Quorvel

// The settings menu at the end side: the member's avatar and name, their
// profile, their invitations, the language and signing out.
Drawer {
    id: menu

    property DashboardState dash
    property AppTheme theme
    property var labelOf: function(key) { return key }

    signal languageRequested()

    width: Math.min(320, parent ? parent.width * 0.85 : 320)

    onOpened: menu.dash.menuShown()
    onClosed: menu.dash.menuHidden()

    function act(action) {
        menu.close()
        action()
    }

    background: Rectangle { color: menu.theme ? menu.theme.surface : "#F8FAFB" }

    Column {
        width: parent.width
        spacing: 4

        Item {
            width: parent.width
            height: 56
            DashboardIconButton {
                objectName: "settingsMenuClose"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                color: menu.theme ? menu.theme.onSurface : "#191C1D"
                onClicked: menu.close()
            }
        }

        UserAvatar {
            objectName: "settingsMenuBigAvatar"
            anchors.horizontalCenter: parent.horizontalCenter
            radius: 110
            ring: 8
            fontSize: 76
            name: menu.dash ? menu.dash.profileName : ""
            imageSource: menu.dash && menu.dash.profilePictureId !== ""
                         ? "image://authorized/image/" + menu.dash.profilePictureId + "?width=440" : ""
        }
        StyledText {
            objectName: "settingsMenuName"
            textStyle: TypeScale.titleLarge
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: menu.dash ? menu.dash.profileName : ""
            color: menu.theme ? menu.theme.onSurface : "#191C1D"
        }

        DashboardMenuRow {
            objectName: "viewProfileRow"
            iconName: "person"
            title: menu.labelOf("4_1_common_labels_and_buttons_common_viewMyProfile_label")
            theme: menu.theme
            onClicked: menu.act(() => menu.dash.openOwnProfile())
        }
        DashboardMenuRow {
            objectName: "invitesRow"
            iconName: "group"
            title: menu.labelOf("4_1_common_labels_and_buttons_common_seeMyInvites_label")
            theme: menu.theme
            onClicked: menu.act(() => menu.dash.openInvites())
        }
        DashboardMenuRow {
            objectName: "languageRow"
            iconName: "language"
            title: menu.labelOf("4_3_home_app_menu_appMenu_language_menuItem")
            theme: menu.theme
            onClicked: menu.act(() => menu.languageRequested())
        }
        DashboardMenuRow {
            objectName: "signOutRow"
            iconName: "logout"
            title: menu.labelOf("4_3_home_app_menu_appMenu_signOut_menuItem")
            theme: menu.theme
            onClicked: menu.act(() => menu.dash.confirmSignOut())
        }
    }
}
