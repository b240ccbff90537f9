import QtQuick
import Quorvel

// The dashboard's top bar: the tab's title, the app-menu button on narrow
// windows, messaging, notifications, the older messenger and the avatar that
// opens the settings menu. It slides away (its box shrinks from 56 to 0 in
// 200 ms) while the member reads further down.
Item {
    id: bar

    property bool present: true
    property bool shown: true
    property bool wide: false
    property DashboardState dash
    property AppTheme theme
    property var labelOf: function(key) { return key }

    signal appMenuRequested()
    signal settingsMenuRequested()

    readonly property color foreground: bar.theme ? bar.theme.onSurface : "#191C1D"

    // Only a shown bar slides; one that appears with its tab is there at once.
    property bool slides: false
    onPresentChanged: {
        bar.slides = false
        if (bar.present)
            Qt.callLater(() => { bar.slides = bar.present })
    }
    Component.onCompleted: Qt.callLater(() => { bar.slides = bar.present })

    height: !bar.present ? 0 : (bar.shown ? 56 : 0)
    visible: bar.present
    clip: true
    Behavior on height {
        enabled: bar.slides
        NumberAnimation {
            duration: 200
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }

    Rectangle {
        id: content
        objectName: "topBarContent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 56
        color: bar.theme ? bar.theme.appBarBackground : "#D5E4EB"

        Row {
            id: leading
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter

            DashboardIconButton {
                objectName: "topBarAppMenuButton"
                visible: !bar.wide
                iconName: "menu"
                iconSize: 18
                color: bar.foreground
                dot: bar.dash !== null && bar.dash.joinRequestCount > 0
                onClicked: bar.appMenuRequested()
            }
        }

        StyledText {
            objectName: "topBarTitle"
            textStyle: TypeScale.titleLarge
            anchors.left: leading.right
            anchors.leftMargin: 12
            anchors.right: actions.left
            anchors.verticalCenter: parent.verticalCenter
            text: bar.dash ? bar.labelOf(bar.dash.topBarTitleKey) : ""
            elide: Text.ElideRight
            color: bar.foreground
        }

        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            DashboardIconButton {
                objectName: "messagingEntryButton"
                visible: bar.dash !== null && bar.dash.messagingEnabled
                iconName: "chat"
                color: bar.foreground
                badge: bar.dash ? bar.dash.messagingBadge : ""
                tooltip: bar.labelOf("21_0_messaging_pageTitle")
                onClicked: bar.dash.openMessagingInbox()
            }
            DashboardIconButton {
                objectName: "notificationBellButton"
                iconName: "bell"
                color: bar.foreground
                dot: bar.dash !== null && bar.dash.notificationCount > 0
                tooltip: bar.labelOf("4_0_main_app_navigation_navigation_notification_label")
                onClicked: bar.dash.openNotifications()
            }
            MessagingMessagesIcon {
                objectName: "messagesIconButton"
                color: bar.foreground
                badge: bar.dash ? bar.dash.messengerBadge : ""
                tooltip: bar.labelOf("4_1_common_labels_and_buttons_common_messages_label")
                onClicked: bar.dash.openMessenger()
            }
            Item {
                objectName: "settingsMenuButton"
                width: 44
                height: 44
                UserAvatar {
                    objectName: "settingsMenuAvatar"
                    visible: bar.dash !== null && bar.dash.hasProfile
                    anchors.centerIn: parent
                    radius: 21
                    ring: 1
                    fillMode: Image.PreserveAspectFit
                    name: bar.dash ? bar.dash.profileName : ""
                    imageSource: bar.dash && bar.dash.profilePictureId !== ""
                                 ? "image://authorized/image/" + bar.dash.profilePictureId + "?width=84" : ""
                }
                DashboardIcon {
                    visible: !(bar.dash !== null && bar.dash.hasProfile)
                    anchors.centerIn: parent
                    name: "person"
                    size: 22
                    color: bar.foreground
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: bar.settingsMenuRequested()
                }
            }
        }
    }
}
