import QtQuick
import QtQuick.Controls
import Quorvel

// The older messenger's conversations in one card, newest activity first,
// under an app bar with a back button; pulling the list down downloads them
// again, the round button starts a new message.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    readonly property color onSurface: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color onSurfaceVariant: root.theme ? root.theme.onSurfaceVariant : "#42474E"
    readonly property color cardColor: root.theme ? root.theme.surface : "#F8FAFA"
    readonly property color primary: root.theme ? root.theme.primary : "#0395CC"

    objectName: "page:InboxRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    readonly property InboxPageState pageState: InboxPageState { id: inbox; page: root }

    // Back in view (a thread above it was left): download again.
    property bool wasHidden: false
    onVisibleChanged: {
        if (!visible) wasHidden = true
        else if (wasHidden) inbox.shown()
    }

    Rectangle {
        id: appBar
        objectName: "inboxAppBar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: root.theme ? root.theme.appBarBackground : root.cardColor

        Button {
            id: back
            objectName: "inboxBack"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            flat: true
            contentItem: KitIcon { name: "arrowLeft"; size: 24; color: root.onSurface }
            onClicked: inbox.goBack()
        }
        StyledText {
            objectName: "inboxTitle"
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TypeScale.titleLarge
            color: root.onSurface
            text: inbox.texts["4_1_common_labels_and_buttons_common_messages_label"]
        }
    }

    Flickable {
        id: list
        objectName: "inboxList"
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 764)
        contentHeight: column.height + 96
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        // Pulled down past the top and let go: refresh.
        onDragEnded: if (list.contentY < -64) inbox.refresh()

        BusyIndicator {
            objectName: "inboxRefreshing"
            anchors.horizontalCenter: parent.horizontalCenter
            y: -height
            running: inbox.refreshing
            visible: inbox.refreshing
        }

        Column {
            id: column
            x: 12
            y: 16
            width: list.width - 24
            visible: !inbox.busy && !inbox.failed

            Repeater {
                model: inbox.rows
                Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    readonly property bool first: index === 0
                    readonly property bool last: index === inbox.rows.length - 1
                    objectName: "inboxRow:" + modelData.id
                    width: column.width
                    height: 76
                    color: root.cardColor
                    radius: (first || last) ? 12 : 0
                    // Square the corners that face a neighbour.
                    Rectangle {
                        visible: !row.first && row.last || row.first && !row.last
                        color: row.color
                        width: parent.width
                        height: 12
                        y: row.first ? parent.height - 12 : 0
                    }

                    UserAvatar {
                        id: avatar
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 22
                        name: row.modelData.avatarName
                        imageSource: row.modelData.pictureId !== ""
                                     ? "image://authorized/image/" + row.modelData.pictureId + "?width=88" : ""
                    }
                    StyledText {
                        id: title
                        objectName: "inboxRowTitle"
                        anchors.left: avatar.right
                        anchors.leftMargin: 16
                        anchors.right: time.left
                        anchors.rightMargin: 8
                        y: 14
                        elide: Text.ElideRight
                        textStyle: TypeScale.titleSmall
                        color: root.onSurface
                        text: row.modelData.title
                    }
                    StyledText {
                        id: time
                        objectName: "inboxRowTime"
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.bottom: title.bottom
                        textStyle: TypeScale.bodySmall
                        color: root.onSurfaceVariant
                        text: row.modelData.time
                    }
                    StyledText {
                        objectName: "inboxRowPreview"
                        anchors.left: title.left
                        anchors.right: badge.left
                        anchors.rightMargin: 8
                        anchors.top: title.bottom
                        anchors.topMargin: 2
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        textStyle: TypeScale.bodyMedium
                        color: root.onSurfaceVariant
                        text: row.modelData.preview
                    }
                    Rectangle {
                        id: badge
                        objectName: "inboxRowBadge"
                        visible: row.modelData.unread > 0
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.verticalCenterOffset: 10
                        width: visible ? Math.max(20, badgeText.implicitWidth + 10) : 0
                        height: 20
                        radius: 10
                        color: root.primary
                        StyledText {
                            id: badgeText
                            objectName: "inboxRowBadgeText"
                            anchors.centerIn: parent
                            textStyle: TypeScale.labelSmall
                            color: "white"
                            text: String(row.modelData.unread)
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: inbox.openThread(row.modelData.id)
                    }
                }
            }
        }

        StyledText {
            objectName: "inboxError"
            visible: inbox.failed
            anchors.horizontalCenter: parent.horizontalCenter
            y: 48
            width: list.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: TypeScale.bodyMedium
            color: root.onSurfaceVariant
            text: inbox.texts["3_1_error_general_helptext"]
        }
    }

    BusyIndicator {
        objectName: "inboxBusy"
        anchors.centerIn: list
        running: visible
        visible: inbox.busy && !inbox.failed && !inbox.refreshing
    }

    ExpandingActionButton {
        objectName: "inbox_page_fab"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        icon: "penSquare"
        label: inbox.texts["9_3_compose_message_newMessage_label"] ?? ""
        heroTag: "inbox_page_fab"
        theme: root.theme
        onTriggered: inbox.newMessage()
    }

    // Escape, the back key and the mouse's back button leave the page.
    Shortcut {
        sequences: ["Escape", StandardKey.Back, "Back"]
        enabled: root.visible && inbox.dialogKind === ""
        onActivated: inbox.goBack()
    }
    MouseArea {
        z: -1
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: inbox.goBack()
    }
}
