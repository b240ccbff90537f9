import QtQuick
import QtQuick.Controls
import Quorvel

// The member's notifications in two cards, "new" and "earlier", under an app
// bar with a back button; pulling the list down refreshes it.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    readonly property color onSurface: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color onSurfaceVariant: root.theme ? root.theme.onSurfaceVariant : "#42474E"
    readonly property color cardColor: root.theme ? root.theme.surface : "#F8FAFA"

    objectName: "page:NotificationsRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    NotificationsPageState { id: notes; page: root }

    Rectangle {
        id: appBar
        objectName: "notificationsAppBar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: root.theme ? root.theme.appBarBackground : root.cardColor

        Button {
            id: back
            objectName: "notificationsBack"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            flat: true
            contentItem: KitIcon { name: "arrowLeft"; size: 24; color: root.onSurface }
            onClicked: notes.back()
        }
        StyledText {
            objectName: "notificationsTitle"
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TypeScale.titleLarge
            color: root.onSurface
            text: notes.texts["10_0_view_notifications_notifications_yourNotifications_pageTitle"]
        }
    }

    Flickable {
        id: list
        objectName: "notificationsList"
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 764)
        contentHeight: column.height + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        // Pulled down past the top and let go: refresh.
        onDragEnded: if (list.contentY < -64) notes.refresh()

        BusyIndicator {
            objectName: "notificationsRefreshing"
            anchors.horizontalCenter: parent.horizontalCenter
            y: -height
            running: notes.refreshing
            visible: notes.refreshing
        }

        Column {
            id: column
            x: 12
            y: 16
            width: list.width - 24
            spacing: 0

            NotificationSectionHeader {
                objectName: "notificationsNewHeader"
                visible: notes.newItems.length > 0
                width: column.width
                color: root.cardColor
                textColor: root.onSurface
                text: notes.texts["10_0_view_notifications_notifications_new_label"]
            }
            Repeater {
                model: notes.newItems
                NotificationListItem {
                    width: column.width
                    item: modelData
                    cardColor: root.cardColor
                    strongColor: root.onSurface
                    timeColor: root.theme ? root.theme.primary : "#0395CC"
                    mutedColor: root.onSurfaceVariant
                    onTapped: notes.openItem(modelData.id)
                }
            }
            Item { width: 1; height: notes.newItems.length > 0 && notes.earlierItems.length > 0 ? 16 : 0 }
            NotificationSectionHeader {
                objectName: "notificationsEarlierHeader"
                visible: notes.earlierItems.length > 0
                width: column.width
                color: root.cardColor
                textColor: root.onSurface
                text: notes.texts["10_0_view_notifications_notifications_earlier_label"]
            }
            Repeater {
                model: notes.earlierItems
                NotificationListItem {
                    width: column.width
                    item: modelData
                    cardColor: root.cardColor
                    strongColor: root.onSurface
                    timeColor: root.theme ? root.theme.primary : "#0395CC"
                    mutedColor: root.onSurfaceVariant
                    onTapped: notes.openItem(modelData.id)
                }
            }

            // Nothing to show: one card with the blank slate.
            Rectangle {
                objectName: "notificationsBlankSlate"
                visible: notes.empty
                width: column.width
                height: blank.height + 48
                radius: 12
                color: root.cardColor
                Column {
                    id: blank
                    y: 24
                    width: parent.width - 32
                    x: 16
                    spacing: 8
                    StyledText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textStyle: TypeScale.titleMedium
                        color: root.onSurface
                        text: notes.texts["10_0_view_notifications_notifications_yourNotifications_blankSlate"]
                    }
                    StyledText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textStyle: TypeScale.bodyMedium
                        color: root.onSurfaceVariant
                        text: notes.texts["10_0_view_notifications_notifications_yourNotifications_blankSlate_message"]
                    }
                }
            }
        }
    }

    Keys.onEscapePressed: notes.back()
}
