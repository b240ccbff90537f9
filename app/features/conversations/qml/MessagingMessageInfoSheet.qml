import QtQuick
import QtQuick.Controls
import Quorvel

// Who read, who received and who has not yet received one of the member's
// messages; it follows the conversation while it is open.
Flickable {
    id: info

    property var sheet
    property string messageId
    property MessagingThreadViewState view
    property AppTheme theme
    // Read again whenever the messages change.
    property var data: view ? view.messageInfo(messageId) : ({ loading: true })
    Connections {
        target: info.view
        function onMessagesChanged() { info.data = info.view.messageInfo(info.messageId) }
    }

    objectName: "messaging_info_sheet"
    width: parent ? parent.width : 360
    height: parent ? parent.height : 480
    contentHeight: content.height
    clip: true

    BusyIndicator { anchors.centerIn: parent; visible: info.data.loading === true; running: visible }

    Column {
        id: content
        visible: info.data.loading !== true
        x: 16
        width: info.width - 32
        bottomPadding: 24
        spacing: 12

        StyledText {
            textStyle: TypeScale.titleLarge
            bottomPadding: 8
            text: info.view ? info.view.texts["9_2_view_message_info_message_information_pageTitle"] : ""
        }
        Repeater {
            model: [
                { key: "messaging_info_read", title: "9_2_view_message_info_message_readBy_label", empty: "9_2_view_message_info_message_notRead_label", rows: info.data.read || [], shown: true },
                { key: "messaging_info_delivered", title: "9_2_view_message_info_message_deliveredTo_label", empty: "21_0_messaging_info_noneDelivered_label", rows: info.data.delivered || [], shown: info.data.showDelivered === true },
                { key: "messaging_info_undelivered", title: "21_0_messaging_info_notDelivered_label", empty: "21_0_messaging_info_allDelivered_label", rows: info.data.undelivered || [], shown: true }
            ]
            delegate: Rectangle {
                required property var modelData
                objectName: modelData.key
                visible: modelData.shown
                width: content.width
                height: visible ? section.height + 24 : 0
                radius: 16
                color: info.theme && info.theme.dark ? "#1D2023" : "#F1F4F6"
                Column {
                    id: section
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    StyledText { textStyle: TypeScale.titleSmall; text: info.view.texts[modelData.title] }
                    StyledText {
                        visible: modelData.rows.length === 0
                        color: info.theme ? info.theme.onSurfaceVariant : "#42474E"
                        text: info.view.texts[modelData.empty]
                    }
                    Repeater {
                        model: modelData.rows
                        delegate: Item {
                            required property var modelData
                            objectName: "messaging_info_person_" + modelData.userId
                            width: section.width
                            height: 44
                            UserAvatar {
                                id: personAvatar
                                anchors.verticalCenter: parent.verticalCenter
                                radius: 18
                                name: modelData.name
                                imageSource: modelData.pictureId !== "" ? "image://authorized/image/" + modelData.pictureId + "?width=72" : ""
                            }
                            Column {
                                anchors.left: personAvatar.right
                                anchors.leftMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                StyledText { text: modelData.name }
                                StyledText {
                                    visible: modelData.time !== ""
                                    textStyle: TypeScale.bodySmall
                                    color: info.theme ? info.theme.onSurfaceVariant : "#42474E"
                                    text: modelData.time
                                }
                            }
                            TapHandler { onTapped: { if (info.sheet) info.sheet.close(); info.view.openProfile(modelData.userId) } }
                        }
                    }
                }
            }
        }
    }
}
