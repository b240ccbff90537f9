import QtQuick
import QtQuick.Controls
import Quorvel

// The app menu at the start side: moderation shortcuts, the member's channels
// with adding a channel by code, help links and the version.
Drawer {
    id: menu

    property DashboardState dash
    property AppTheme theme
    property var labelOf: function(key) { return key }

    signal welcomeRequested()

    width: Math.min(320, parent ? parent.width * 0.85 : 320)

    onOpened: {
        menu.dash.appMenuOpened()
        menu.dash.menuShown()
    }
    onClosed: menu.dash.menuHidden()

    // Every row closes the menu first, then acts.
    function act(action) {
        menu.close()
        action()
    }

    background: Rectangle { color: menu.theme ? menu.theme.surface : "#F8FAFB" }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true

        Column {
            id: column
            width: parent.width
            topPadding: 16
            spacing: 4

            AppLogo {
                x: 16
                width: 112
                height: 36
            }

            Rectangle {
                objectName: "moderationCard"
                visible: menu.dash !== null && menu.dash.showModerationCard
                x: 8
                width: parent.width - 16
                height: visible ? moderation.implicitHeight + 8 : 0
                radius: 12
                color: menu.theme ? Qt.darker(menu.theme.surface, 1.04) : "#EEF2F4"
                Column {
                    id: moderation
                    width: parent.width
                    StyledText {
                        objectName: "moderationTitle"
                        textStyle: TypeScale.titleSmall
                        leftPadding: 16
                        topPadding: 12
                        bottomPadding: 4
                        text: menu.labelOf("4_3_home_app_menu_appMenu_moderation_menuTitle")
                        color: menu.theme ? menu.theme.primary : "#00677F"
                        weight: Font.Bold
                    }
                    DashboardMenuRow {
                        objectName: "joinRequestsRow"
                        visible: menu.dash !== null && menu.dash.showJoinRequestsRow
                        height: visible ? 48 : 0
                        iconName: "group"
                        title: menu.labelOf("7_2_channel_admin_joinRequests_title")
                        count: menu.dash ? String(menu.dash.joinRequestCount) : ""
                        theme: menu.theme
                        onClicked: menu.act(() => menu.dash.openJoinRequests())
                    }
                    DashboardMenuRow {
                        objectName: "reportsRow"
                        visible: menu.dash !== null && menu.dash.showReportsRow
                        height: visible ? 48 : 0
                        iconName: "flag"
                        title: menu.labelOf("4_3_home_app_menu_appMenu_moderationReports_menuItem")
                        count: menu.dash ? menu.dash.reportCountText : ""
                        theme: menu.theme
                        onClicked: menu.act(() => menu.dash.openReports())
                    }
                    DashboardMenuRow {
                        objectName: "createChannelRow"
                        visible: menu.dash !== null && menu.dash.showCreateChannelRow
                        height: visible ? 48 : 0
                        iconName: "plus"
                        title: "Create new channel"
                        theme: menu.theme
                        onClicked: menu.act(() => menu.dash.openCreateChannel())
                    }
                }
            }

            Column {
                objectName: "managedChannelsSection"
                visible: menu.dash !== null && menu.dash.showManagedChannels
                width: parent.width
                BusyIndicator {
                    visible: menu.dash !== null && menu.dash.managedChannelsLoading
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: visible ? 40 : 0
                }
                Repeater {
                    model: menu.dash !== null ? menu.dash.managedChannels : []
                    delegate: AppMenuChannelRow {
                        objectName: "managedChannelRow"
                        channel: modelData
                        theme: menu.theme
                        labelOf: menu.labelOf
                        editable: true
                        onClicked: menu.act(() => menu.dash.openChannel(modelData.id))
                        onEditClicked: menu.act(() => menu.dash.editChannel(modelData.id))
                    }
                }
                Rectangle { width: parent.width; height: 1; color: menu.theme ? menu.theme.outline : "#C0C8CC" }
            }

            Column {
                objectName: "myChannelsSection"
                visible: menu.dash !== null && menu.dash.signedIn
                width: parent.width
                StyledText {
                    textStyle: TypeScale.titleSmall
                    leftPadding: 16
                    topPadding: 12
                    bottomPadding: 4
                    text: menu.labelOf("4_3_home_app_menu_appMenu_my_channels_menuTitle")
                    color: menu.theme ? menu.theme.primary : "#00677F"
                    weight: Font.Bold
                }
                DashboardMenuRow {
                    objectName: "addChannelRow"
                    iconName: "plus"
                    title: menu.labelOf("4_3_home_app_menu_appMenu_my_channels_addChannel")
                    theme: menu.theme
                    onClicked: menu.act(() => menu.dash.addChannel())
                }
                BusyIndicator {
                    objectName: "myChannelsLoading"
                    visible: menu.dash !== null && menu.dash.myChannelsLoading
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: visible ? 40 : 0
                }
                Repeater {
                    model: menu.dash !== null ? menu.dash.myChannels : []
                    delegate: AppMenuChannelRow {
                        objectName: "myChannelRow"
                        channel: modelData
                        theme: menu.theme
                        labelOf: menu.labelOf
                        onClicked: menu.act(() => menu.dash.openChannel(modelData.id))
                    }
                }
                Rectangle { width: parent.width; height: 1; color: menu.theme ? menu.theme.outline : "#C0C8CC" }
            }

            StyledText {
                objectName: "helpHeader"
                textStyle: TypeScale.titleSmall
                leftPadding: 16
                topPadding: 12
                bottomPadding: 4
                text: menu.labelOf("4_3_home_app_menu_appMenu_help_label")
                color: menu.theme ? menu.theme.onSurfaceVariant : "#40484C"
            }
            DashboardMenuRow {
                objectName: "welcomeRow"
                iconName: "help"
                title: menu.labelOf("4_3_home_app_menu_appMenu_welcome_menuItem")
                theme: menu.theme
                onClicked: menu.act(() => menu.welcomeRequested())
            }
            DashboardMenuRow {
                objectName: "helpCenterRow"
                iconName: "help"
                title: menu.labelOf("4_3_home_app_menu_appMenu_helpCenter_menuItem")
                theme: menu.theme
                onClicked: menu.act(() => menu.dash.openHelpCenter())
            }
            DashboardMenuRow {
                objectName: "contactSupportRow"
                iconName: "mail"
                title: menu.labelOf("4_3_home_app_menu_appMenu_contactSupport_menuItem")
                theme: menu.theme
                onClicked: menu.act(() => menu.dash.openContactSupport())
            }
            DashboardMenuRow {
                objectName: "privacyPolicyRow"
                iconName: "shield"
                title: menu.labelOf("4_3_home_app_menu_appMenu_privacyPolicy_menuItem")
                theme: menu.theme
                onClicked: menu.act(() => menu.dash.openPrivacyPolicy())
            }
            StyledText {
                objectName: "versionLine"
                textStyle: TypeScale.bodySmall
                leftPadding: 16
                topPadding: 12
                text: menu.dash ? menu.dash.versionLabel : ""
                color: menu.theme ? menu.theme.onSurfaceVariant : "#40484C"
            }
        }
    }
}
