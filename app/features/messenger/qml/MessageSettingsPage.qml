import QtQuick
import QtQuick.Controls
import Quorvel

// A messenger thread's participants and how long its messages last.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    readonly property color onSurface: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color muted: root.theme ? root.theme.onSurfaceVariant : "#42474E"

    objectName: "page:MessageSettingsRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    readonly property MessageSettingsPageState pageState: MessageSettingsPageState { id: ps; page: root }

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
                objectName: "messageSettingsBack"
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
                text: ps.texts["9_4_message_settings_message_messageSettings_pageTitle"]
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
                spacing: 8
                StyledText { textStyle: TypeScale.titleMedium; color: root.onSurface; text: ps.texts["9_4_message_settings_message_participants_label"] }
                Repeater {
                    model: ps.participants
                    delegate: Item {
                        id: tile
                        required property var modelData
                        objectName: "participant:" + modelData.id
                        width: column.width
                        height: 56
                        UserAvatar {
                            id: tileAvatar
                            anchors.verticalCenter: parent.verticalCenter
                            radius: 20
                            name: tile.modelData.avatarName
                            imageSource: tile.modelData.pictureId !== "" ? "image://authorized/image/" + tile.modelData.pictureId + "?width=80" : ""
                        }
                        Column {
                            anchors.left: tileAvatar.right
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            StyledText { textStyle: TypeScale.titleSmall; text: tile.modelData.fullName }
                            StyledText { textStyle: TypeScale.bodySmall; color: root.muted; text: tile.modelData.country }
                        }
                        TapHandler { onTapped: ps.openParticipant(tile.modelData.id) }
                    }
                }
                StyledText { topPadding: 16; textStyle: TypeScale.titleMedium; color: root.onSurface; text: ps.texts["9_4_message_settings_message_disappearingMessages_label"] }
                StyledText {
                    width: column.width
                    wrapMode: Text.Wrap
                    textStyle: TypeScale.bodyMedium
                    color: root.muted
                    text: ps.texts["9_4_message_settings_message_disappearingMessages_helpText"]
                }
                Repeater {
                    model: ps.choices
                    delegate: RadioDelegate {
                        id: choice
                        required property var modelData
                        objectName: "countdown:" + modelData.seconds
                        width: column.width
                        checked: ps.selected === modelData.seconds
                        autoExclusive: false
                        text: modelData.label
                        contentItem: Column {
                            leftPadding: choice.indicator.width + 12
                            StyledText { textStyle: TypeScale.bodyLarge; text: choice.modelData.label }
                            StyledText { textStyle: TypeScale.bodySmall; color: root.muted; text: choice.modelData.helpText }
                        }
                        indicator.x: 0
                        // The selection follows the server's answer only.
                        onClicked: { choice.checked = Qt.binding(() => ps.selected === choice.modelData.seconds); ps.choose(modelData.seconds) }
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
