import QtQuick
import QtQuick.Controls
import Quorvel

// Who sent a messenger message, to whom it was delivered and who read it.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    readonly property color onSurface: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color muted: root.theme ? root.theme.onSurfaceVariant : "#42474E"

    objectName: "page:MessageInfoRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    readonly property MessageInfoPageState pageState: MessageInfoPageState { id: ps; page: root }

    SheetFrame {
        anchors.fill: parent
        onCloseRequested: ps.goBack()

        Rectangle {
            id: appBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 56
            color: root.color
            Button {
                id: back
                objectName: "messageInfoBack"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 48; height: 48
                flat: true
                focusPolicy: Qt.NoFocus
                contentItem: KitIcon { name: "arrowLeft"; size: 24; color: root.onSurface }
                onClicked: ps.goBack()
            }
            StyledText {
                anchors.left: back.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                textStyle: TypeScale.titleLarge
                color: root.onSurface
                text: ps.texts["9_2_view_message_info_message_information_pageTitle"]
            }
        }

        Flickable {
            anchors.top: appBar.bottom
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 764)
            contentHeight: column.height + 32
            clip: true

            Column {
                id: column
                x: 16
                width: parent.width - 32
                spacing: 12
                StyledText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    textStyle: TypeScale.bodyMedium
                    color: root.muted
                    text: ps.texts["9_2_view_message_info_message_information_helpText"]
                }
                Repeater {
                    model: [
                        { key: "sentBy", heading: "9_2_view_message_info_message_sentBy_label", rows: ps.sentBy },
                        { key: "deliveredTo", heading: "9_2_view_message_info_message_deliveredTo_label", rows: ps.deliveredTo },
                        { key: "readBy", heading: "9_2_view_message_info_message_readBy_label", rows: ps.readBy }
                    ]
                    delegate: Rectangle {
                        id: card
                        required property var modelData
                        objectName: "messageInfoCard:" + modelData.key
                        width: column.width
                        height: cardColumn.height + 24
                        radius: 12
                        color: root.theme ? root.theme.surface : "#FFFFFF"
                        Column {
                            id: cardColumn
                            x: 16; y: 12
                            width: parent.width - 32
                            spacing: 8
                            StyledText { textStyle: TypeScale.titleSmall; color: root.onSurface; text: ps.texts[card.modelData.heading] }
                            StyledText {
                                objectName: "messageInfoNotRead"
                                visible: card.modelData.rows.length === 0
                                width: parent.width
                                textStyle: TypeScale.bodyMedium
                                color: root.muted
                                text: ps.texts["9_2_view_message_info_message_notRead_label"]
                            }
                            Repeater {
                                model: card.modelData.rows
                                delegate: Item {
                                    id: person
                                    required property var modelData
                                    objectName: "messageInfoPerson:" + modelData.userId
                                    width: cardColumn.width
                                    height: 52
                                    UserAvatar {
                                        id: personAvatar
                                        anchors.verticalCenter: parent.verticalCenter
                                        radius: 20
                                        name: person.modelData.avatarName
                                        imageSource: person.modelData.pictureId !== "" ? "image://authorized/image/" + person.modelData.pictureId + "?width=80" : ""
                                    }
                                    Column {
                                        anchors.left: personAvatar.right
                                        anchors.leftMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        StyledText { objectName: "messageInfoName"; textStyle: TypeScale.titleSmall; text: person.modelData.fullName }
                                        StyledText { objectName: "messageInfoTime"; textStyle: TypeScale.bodySmall; color: root.muted; text: person.modelData.time }
                                    }
                                    TapHandler { onTapped: ps.openPerson(person.modelData.userId) }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Escape, the back key and the mouse's back button leave the page, also
    // when the keyboard focus is elsewhere in the window.
    Shortcut {
        sequences: ["Escape", StandardKey.Back, "Back"]
        enabled: root.visible && ps.dialogKind === ""
        onActivated: ps.goBack()
    }
}
