import QtQuick
import QtQuick.Layouts
import Quorvel

// The profile's menu in the app's bottom sheet. The own profile: edit,
// invite (over the sheet, which stays), sign out. Another member's: user
// information (with the permission), message and report.
Column {
    id: menu

    required property ProfileState ps
    property AppTheme theme
    // Given by the sheet host.
    property var sheet
    readonly property var entries: menu.ps.own
        ? [ { action: "edit", icon: "\u270E", label: menu.ps.texts["8_1_edit_profile_profile_edit_pageTitle"] ?? "", divider: false },
            { action: "invite", icon: "+", label: menu.ps.texts["11_1_invite_others_invite_inviteOthers_label"] ?? "", divider: true },
            { action: "signOut", icon: "\u21E5", label: menu.ps.texts["4_3_home_app_menu_appMenu_signOut_menuItem"] ?? "", divider: false } ]
        : (menu.ps.canViewUserInfo ? [ { action: "userInfo", icon: "\uD83E\uDEAA", label: "User info", divider: false } ] : [])
          .concat([ { action: "message", icon: "\u2709", label: menu.messageLabel, divider: false } ])
          .concat([ { action: "report", icon: "\u2691", label: menu.ps.texts["8_9_other_persons_profile_menu_profile_report_menuItem"] ?? "", divider: menu.ps.canViewUserInfo } ])

    readonly property string messageLabel: String(menu.ps.texts["8_9_other_persons_profile_menu_profile_messageUser_menuItem"] ?? "")
        .replace("{first name}", menu.ps.profile.firstName ?? "")

    objectName: "profileMenuSheet"
    width: parent ? parent.width : 360
    bottomPadding: 16

    function close() {
        if (menu.sheet && menu.sheet.close)
            menu.sheet.close()
    }
    function choose(action) {
        if (action === "edit") { menu.close(); menu.ps.edit(-1) }
        else if (action === "invite") menu.ps.openInvite()
        else if (action === "signOut") { menu.close(); menu.ps.signOut() }
        else if (action === "userInfo") { menu.close(); menu.ps.openUserInfo() }
        else if (action === "message") { menu.close(); menu.ps.message(false) }
        else if (action === "report") { menu.close(); menu.ps.report() }
    }

    Repeater {
        model: menu.entries
        delegate: Column {
            required property var modelData
            width: menu.width
            Rectangle {
                visible: modelData.divider
                width: parent.width
                height: 1
                color: menu.theme ? menu.theme.outline : "#C0C8CC"
            }
            Item {
                objectName: "profileMenu:" + modelData.action
                width: parent.width
                height: 52
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 24
                    anchors.rightMargin: 24
                    spacing: 16
                    Text {
                        text: modelData.icon
                        font.pixelSize: 20
                        color: menu.theme ? menu.theme.onSurface : "#191C1D"
                    }
                    StyledText {
                        Layout.fillWidth: true
                        textStyle: TypeScale.bodyLarge
                        text: modelData.label
                        color: menu.theme ? menu.theme.onSurface : "#191C1D"
                    }
                }
                TapHandler { onTapped: menu.choose(modelData.action) }
            }
        }
    }
}
