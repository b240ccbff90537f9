import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// One tab of the reactions page: the people, a spinner while loading, the
// empty text, or the network error with its retry.
Item {
    id: tab

    property string routeName
    property AppTheme theme
    property string emptyKey

    objectName: "reactionList:" + routeName

    ReactionListState { id: people; page: tab }

    BusyIndicator {
        anchors.centerIn: parent
        running: visible
        visible: people.loading && people.people.length === 0
    }
    StyledText {
        objectName: "reactionEmpty"
        anchors.centerIn: parent
        visible: !people.loading && !people.failed && people.people.length === 0
        text: people.texts[tab.emptyKey] ?? ""
        color: tab.theme ? tab.theme.onSurfaceVariant : "#40484C"
    }
    Column {
        objectName: "reactionError"
        anchors.centerIn: parent
        spacing: 12
        visible: people.failed && people.people.length === 0
        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: people.texts["3_1_error_network_helptext"] ?? ""
            color: tab.theme ? tab.theme.onSurface : "#191C1D"
        }
        Button {
            objectName: "reactionRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: people.texts["4_1_common_labels_and_buttons_common_retry_buttonText"] ?? "Retry"
            onClicked: people.retry()
        }
    }

    ListView {
        id: list
        objectName: "reactionPeople"
        anchors.fill: parent
        clip: true
        model: people.people
        spacing: 4
        onContentYChanged: if (list.count > 0 && list.contentY + list.height > list.contentHeight - 120) people.loadMore()
        onCountChanged: if (list.contentHeight <= list.height) people.loadMore()
        delegate: Item {
            required property var modelData
            width: list.width
            height: 60
            RowLayout {
                anchors.fill: parent
                spacing: 12
                PostAvatar {
                    radius: 20
                    imageId: modelData.pictureId
                    initials: Kit.userInitials(modelData.fullName)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    StyledText { Layout.fillWidth: true; textStyle: TypeScale.titleSmall; text: modelData.fullName; color: tab.theme ? tab.theme.onSurface : "#191C1D" }
                    StyledText { Layout.fillWidth: true; textStyle: TypeScale.bodySmall; text: modelData.country; color: tab.theme ? tab.theme.onSurfaceVariant : "#40484C" }
                }
            }
            TapHandler { onTapped: people.openPerson(modelData.id) }
        }
        footer: Item {
            width: list.width
            height: people.loading && people.people.length > 0 ? 48 : 0
            BusyIndicator { anchors.centerIn: parent; running: parent.height > 0; visible: parent.height > 0; height: 28; width: 28 }
        }
    }
}
