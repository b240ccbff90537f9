import QtQuick
import QtQuick.Controls
import Quorvel

// A new conversation, or more people for one: a search over the people of
// the conversations; one tap opens a direct conversation, group mode ticks
// several, names the group and creates it (or adds them).
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    readonly property color onSurface: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color muted: root.theme ? root.theme.onSurfaceVariant : "#42474E"
    readonly property color cardColor: root.theme ? root.theme.surface : "#F8FAFA"
    readonly property color primary: root.theme ? root.theme.primary : "#0395CC"

    objectName: "page:MessagingNewConversationRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    readonly property MessagingNewConversationPageState pageState: MessagingNewConversationPageState {
        id: ps
        page: root
        onFocusGroupName: Qt.callLater(function() { groupName.forceActiveFocus() })
    }

    Rectangle {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: root.theme ? root.theme.appBarBackground : root.cardColor
        Button {
            id: back
            objectName: "messagingNewConversationBack"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 48; height: 48
            flat: true
            focusPolicy: Qt.NoFocus
            contentItem: KitIcon { name: "arrowLeft"; size: 24; color: root.onSurface }
            onClicked: ps.goBack()
        }
        StyledText {
            objectName: "messagingNewConversationTitle"
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: action.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            textStyle: TypeScale.titleLarge
            color: root.onSurface
            text: ps.addMode ? ps.texts["21_0_messaging_newConversation_addMembers_pageTitle"]
                             : ps.texts["21_0_messaging_newConversation_pageTitle"]
        }
        Item {
            id: action
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: ps.groupMode ? Math.max(submit.implicitWidth, 40) : 0
            height: 40
            BusyIndicator {
                objectName: "messagingNewConversationBusy"
                anchors.centerIn: parent
                width: 24; height: 24
                visible: ps.groupMode && ps.requestRunning
                running: visible
            }
            Button {
                id: submit
                objectName: "messagingNewConversationSubmit"
                anchors.centerIn: parent
                flat: true
                visible: ps.groupMode && !ps.requestRunning
                enabled: ps.canSubmit
                text: ps.addMode ? ps.texts["21_0_messaging_newConversation_add_label"]
                                 : ps.texts["21_0_messaging_newConversation_create_label"]
                onClicked: ps.submit()
            }
        }
    }

    MouseArea {
        // Tapping outside the fields lets the keyboard go.
        anchors.fill: body
        onPressed: (mouse) => { ps.clearFocus(); mouse.accepted = false }
    }

    Column {
        id: body
        anchors.top: appBar.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 764)
        spacing: 12

        Rectangle {
            objectName: "messagingNewGroupCard"
            visible: !ps.addMode
            width: parent.width
            height: 56
            radius: 12
            color: root.cardColor
            ItemDelegate {
                objectName: "messagingNewGroupTile"
                anchors.fill: parent
                visible: !ps.groupMode
                text: "\u{1F465}  " + ps.texts["21_0_messaging_newConversation_newGroup_label"]
                onClicked: ps.enterGroupMode()
            }
            Row {
                anchors.fill: parent
                anchors.leftMargin: 16
                visible: ps.groupMode
                spacing: 8
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u{1F465}"
                }
                TextField {
                    id: groupName
                    objectName: "messaging_group_name_field"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 40 - 48
                    placeholderText: ps.texts["21_0_messaging_newConversation_groupName_hint"]
                    text: ps.groupName
                    onTextEdited: ps.groupName = text
                    inputMethodHints: Qt.ImhNone
                    background: null
                }
                Button {
                    objectName: "messagingGroupCancel"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40; height: 40
                    flat: true
                    focusPolicy: Qt.NoFocus
                    ToolTip.visible: hovered
                    ToolTip.text: (ps.texts["21_0_messaging_thread_cancel_label"] ?? "")
                    contentItem: KitIcon { name: "close"; size: 20; color: root.muted }
                    onClicked: ps.cancelGroupMode()
                }
            }
        }

        ListView {
            objectName: "messagingSelectedChips"
            visible: ps.groupMode && ps.selectedUsers.length > 0
            width: parent.width
            height: visible ? 36 : 0
            orientation: ListView.Horizontal
            spacing: 8
            model: ps.selectedUsers
            delegate: Rectangle {
                required property var modelData
                objectName: "messagingChip:" + modelData.id
                height: 32
                width: chipRow.implicitWidth + 20
                radius: 16
                color: root.cardColor
                border.color: root.muted
                border.width: 0.5
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 4
                    StyledText { anchors.verticalCenter: parent.verticalCenter; text: modelData.fullName; color: root.onSurface }
                    Button {
                        objectName: "messagingChipDelete"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24; height: 24
                        flat: true
                        focusPolicy: Qt.NoFocus
                        contentItem: KitIcon { name: "close"; size: 14; color: root.muted }
                        onClicked: ps.removeSelected(modelData.id)
                    }
                }
            }
        }

        Rectangle {
            id: block
            width: parent.width
            height: body.height - y
            radius: 12
            color: "transparent"
            clip: true

            Rectangle {
                id: searchCard
                z: 2
                width: parent.width
                height: 52
                radius: 12
                color: root.cardColor
                // Square lower corners while rows follow.
                Rectangle {
                    visible: ps.resultsState === "data"
                    anchors.bottom: parent.bottom
                    width: parent.width; height: 12
                    color: parent.color
                }
                // The gap a pull past the top opens under the field.
                Rectangle {
                    visible: ps.resultsState === "data" && people.contentY < people.originY
                    anchors.top: parent.bottom
                    width: parent.width
                    height: Math.max(0, people.originY - people.contentY)
                    color: parent.color
                }
                TextField {
                    id: search
                    objectName: "messagingNewConversationSearch"
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    focus: true
                    Component.onCompleted: forceActiveFocus()
                    leftPadding: 32
                    placeholderText: ps.texts["21_0_messaging_newConversation_search_hint"]
                    text: ps.searchText
                    onTextEdited: ps.searchText = text
                    background: null
                    KitIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 20
                        color: root.muted
                        path: "M15.5 14h-.79l-.28-.27A6.47 6.47 0 0 0 16 9.5 6.5 6.5 0 1 0 9.5 16c1.61 0 3.09-.59 4.23-1.57l.27.28v.79l5 4.99L20.49 19l-4.99-5zm-6 0C7.01 14 5 11.99 5 9.5S7.01 5 9.5 5 14 7.01 14 9.5 11.99 14 9.5 14z"
                    }
                }
            }

            BusyIndicator {
                objectName: "messagingNewConversationLoading"
                anchors.top: searchCard.bottom
                anchors.topMargin: 48
                anchors.horizontalCenter: parent.horizontalCenter
                visible: ps.resultsState === "loading"
                running: visible
            }

            Column {
                objectName: "messagingNewConversationError"
                visible: ps.resultsState === "error"
                anchors.top: searchCard.bottom
                anchors.topMargin: 48
                width: parent.width
                spacing: 8
                KitIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "wifiOff"; size: 40; color: root.muted }
                StyledText {
                    width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                    textStyle: TypeScale.titleMedium; color: root.onSurface
                    text: ps.texts["21_0_messaging_inbox_error_title"]
                }
                StyledText {
                    width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                    color: root.muted
                    text: ps.texts["21_0_messaging_inbox_error_message"]
                }
                Button {
                    objectName: "messagingNewConversationRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: ps.texts["21_0_messaging_common_tryAgain_label"]
                    onClicked: ps.retry()
                }
            }

            Column {
                objectName: "messagingNewConversationEmpty"
                visible: ps.resultsState === "empty"
                anchors.top: searchCard.bottom
                anchors.topMargin: 48
                width: parent.width
                spacing: 8
                KitIcon {
                    anchors.horizontalCenter: parent.horizontalCenter; size: 40; color: root.muted
                    path: "M12 4a4 4 0 0 1 4 4c0 .9-.3 1.73-.8 2.4L9.6 4.8C10.27 4.3 11.1 4 12 4zM2.1 3.51L3.51 2.1l18.38 18.38-1.41 1.41L17.17 18H4v-2c0-2.2 3.6-3.6 6.5-3.94L8.4 9.97A4 4 0 0 1 8 8z"
                }
                StyledText {
                    width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                    textStyle: TypeScale.titleMedium; color: root.onSurface
                    text: ps.texts["21_0_messaging_newConversation_noResults_label"]
                }
            }

            ListView {
                id: people
                objectName: "messagingNewConversationPeople"
                anchors.top: searchCard.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                visible: ps.resultsState === "data"
                clip: false
                boundsBehavior: Flickable.DragOverBounds
                model: ps.results
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    readonly property bool last: index === ps.results.length - 1
                    objectName: "messagingPerson:" + modelData.id
                    width: people.width
                    height: 64
                    color: root.cardColor
                    radius: last ? 12 : 0
                    Rectangle {
                        visible: row.last
                        width: parent.width; height: 12
                        color: parent.color
                    }
                    UserAvatar {
                        id: avatar
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 20
                        name: row.modelData.pictureId === "" ? row.modelData.avatarName : row.modelData.fullName
                        imageSource: row.modelData.pictureId !== ""
                                     ? "image://authorized/image/" + row.modelData.pictureId + "?width=80" : ""
                    }
                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 16
                        anchors.right: tick.left
                        anchors.verticalCenter: parent.verticalCenter
                        StyledText {
                            objectName: "messagingPersonName"
                            width: parent.width; elide: Text.ElideRight
                            textStyle: TypeScale.titleSmall; color: root.onSurface
                            text: row.modelData.fullName
                        }
                        StyledText {
                            visible: row.modelData.country !== ""
                            width: parent.width; elide: Text.ElideRight
                            textStyle: TypeScale.bodySmall; color: root.muted
                            text: row.modelData.country
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: ps.tapUser(row.modelData.id)
                    }
                    CheckBox {
                        id: tick
                        objectName: "messagingPersonTick"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        visible: ps.groupMode
                        width: visible ? implicitWidth : 0
                        // The tick shows the page's choice; a click asks the page,
                        // as a tap on the row does, instead of ticking itself.
                        checkable: false
                        checked: row.modelData.ticked
                        onClicked: ps.tapUser(row.modelData.id)
                    }
                }
            }
        }
    }

    Shortcut {
        sequences: ["Escape", StandardKey.Back, "Back"]
        enabled: root.visible && ps.dialogKind === ""
        onActivated: ps.goBack()
    }
}
