import QtQuick
import QtQuick.Controls
import Quorvel

// One conversation's settings in cards: rename and add members (groups),
// the participants, the disappearing-messages period, hide and leave
// (groups). Everything is drawn from the stored conversation.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property color onSurface: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color muted: root.theme ? root.theme.onSurfaceVariant : "#42474E"
    readonly property color cardColor: root.theme ? root.theme.surface : "#F8FAFA"
    readonly property color errorColor: root.theme ? root.theme.error : "#BA1A1A"

    objectName: "page:MessagingThreadSettingsRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    readonly property MessagingThreadSettingsPageState pageState: MessagingThreadSettingsPageState { id: ps; page: root }

    function openRenameSheet() {
        if (root.scope && root.scope.sheets)
            root.scope.sheets.openAppBottomSheet(renameComponent, { "initialName": ps.name })
    }

    Component {
        id: renameComponent
        Column {
            id: sheetBody
            property var sheet
            property string initialName
            objectName: "messagingRenameSheet"
            width: parent ? parent.width : 360
            padding: 16
            spacing: 12
            TextField {
                id: field
                objectName: "messagingRenameField"
                width: sheetBody.width - 32
                placeholderText: ps.texts["21_0_messaging_settings_rename_hint"]
                text: sheetBody.initialName
                Component.onCompleted: forceActiveFocus()
                onAccepted: save.clicked()
            }
            Button {
                id: save
                objectName: "messagingRenameSave"
                anchors.right: parent.right
                anchors.rightMargin: 16
                highlighted: true
                text: (ps.texts["21_0_messaging_thread_save_label"] ?? "")
                onClicked: {
                    const text = field.text
                    if (sheetBody.sheet && sheetBody.sheet.close) sheetBody.sheet.close()
                    ps.saveName(text)
                }
            }
        }
    }

    component Card: Rectangle {
        default property alias rows: inner.data
        property string header: ""
        width: list.width
        height: inner.implicitHeight + 16
        radius: 16
        color: root.cardColor
        Column {
            id: inner
            y: 8
            width: parent.width
            StyledText {
                visible: parent.parent.header !== ""
                leftPadding: 16
                bottomPadding: 4
                textStyle: TypeScale.titleSmall
                color: root.muted
                text: parent.parent.header
            }
        }
    }
    component Entry: ItemDelegate {
        property string glyph: ""
        property string title: ""
        property string subtitle: ""
        property color tint: root.onSurface
        width: parent ? parent.width : 0
        contentItem: Row {
            spacing: 16
            StyledText { anchors.verticalCenter: parent.verticalCenter; text: glyph; color: tint; width: 24 }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                StyledText { text: title; color: tint; textStyle: TypeScale.bodyLarge }
                StyledText { visible: subtitle !== ""; text: subtitle; color: root.muted; textStyle: TypeScale.bodySmall }
            }
        }
    }

    Rectangle {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: root.theme ? root.theme.appBarBackground : root.cardColor
        Button {
            id: back
            objectName: "messagingSettingsBack"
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
            text: (ps.texts["21_0_messaging_settings_pageTitle"] ?? "")
        }
    }

    BusyIndicator {
        objectName: "messagingSettingsLoading"
        anchors.centerIn: parent
        visible: !ps.available
        running: visible
    }

    Flickable {
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 764)
        visible: ps.available
        contentHeight: list.implicitHeight + 32
        clip: true

        Column {
            id: list
            y: 12
            width: parent.width
            spacing: 12

            Card {
                objectName: "messagingSettingsGroupCard"
                visible: ps.group
                Entry {
                    objectName: "messagingSettingsRename"
                    glyph: "\u270e"
                    title: ps.texts["21_0_messaging_settings_rename_label"]
                    subtitle: ps.name
                    onClicked: root.openRenameSheet()
                }
                Entry {
                    objectName: "messagingSettingsAddMembers"
                    glyph: "\u{1F464}+"
                    title: ps.texts["21_0_messaging_settings_addMembers_label"]
                    onClicked: ps.addMembers()
                }
            }

            Card {
                objectName: "messagingSettingsParticipants"
                header: ps.texts["9_4_message_settings_message_participants_label"]
                Repeater {
                    model: ps.participants
                    Item {
                        required property var modelData
                        objectName: "messagingParticipant:" + modelData.userId
                        width: list.width
                        height: 60
                        UserAvatar {
                            id: avatar
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            radius: 20
                            name: modelData.pictureId === "" ? modelData.avatarName : modelData.title
                            imageSource: modelData.pictureId !== ""
                                         ? "image://authorized/image/" + modelData.pictureId + "?width=80" : ""
                        }
                        Column {
                            anchors.left: avatar.right
                            anchors.leftMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            StyledText { objectName: "messagingParticipantTitle"; text: modelData.title; color: root.onSurface }
                            StyledText { visible: modelData.subtitle !== ""; text: modelData.subtitle; color: root.muted; textStyle: TypeScale.bodySmall }
                        }
                    }
                }
            }

            Card {
                objectName: "messagingSettingsCountdown"
                StyledText {
                    leftPadding: 16
                    textStyle: TypeScale.titleSmall
                    color: root.onSurface
                    text: ps.texts["9_4_message_settings_message_disappearingMessages_label"]
                }
                StyledText {
                    leftPadding: 16; rightPadding: 16
                    width: list.width
                    wrapMode: Text.Wrap
                    color: root.muted
                    textStyle: TypeScale.bodySmall
                    text: ps.texts["9_4_message_settings_message_disappearingMessages_helpText"]
                }
                Repeater {
                    model: ps.choices
                    RadioDelegate {
                        required property var modelData
                        required property int index
                        objectName: "messagingCountdownChoice:" + modelData.seconds
                        width: list.width
                        checked: ps.selectedChoice === index
                        // The choice follows the stored conversation only.
                        onClicked: { checked = Qt.binding(function() { return ps.selectedChoice === index }); ps.chooseCountdown(index) }
                        contentItem: Column {
                            leftPadding: 40
                            StyledText { text: modelData.label; color: root.onSurface }
                            StyledText { text: modelData.help; color: root.muted; textStyle: TypeScale.bodySmall }
                        }
                        indicator: RadioButton {
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            checked: parent.checked
                            enabled: false
                        }
                    }
                }
            }

            Card {
                objectName: "messagingSettingsManage"
                header: ps.texts["21_0_messaging_settings_manage_label"]
                Entry {
                    objectName: "messagingSettingsHide"
                    glyph: "\u{1F5C3}"
                    title: ps.texts["21_0_messaging_inbox_hide_label"]
                    subtitle: ps.texts["21_0_messaging_inbox_hide_helpText"]
                    onClicked: ps.hide()
                }
                Entry {
                    objectName: "messagingSettingsLeave"
                    visible: ps.group
                    glyph: "\u21e5"
                    tint: root.errorColor
                    title: ps.texts["21_0_messaging_settings_leave_label"]
                    onClicked: ps.leave()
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
