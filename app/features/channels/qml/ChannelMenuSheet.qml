import QtQuick
import QtQuick.Controls
import Quorvel

// The channel's menu rising from the bottom: its rows by the channel's flags
// (edit, join, notifications on or off, leave). The join menu acts only on
// join, the member menu on the others.
// The sheet lies over its page, under the window's dialogs: the confirmation
// that a row opens shows above the sheet, which stays open behind it until
// the action closes both.
Item {
    id: sheet

    property AppTheme theme
    property ChannelDetailState detail
    property bool joinOnly: false
    property bool opened: false

    function open() {
        sheet.opened = true
        sheet.forceActiveFocus()
    }
    // Closed, the sheet keeps no hold on the page's keys: the page takes
    // them back when the sheet had them.
    function close() {
        const had = sheet.activeFocus
        sheet.opened = false
        sheet.focus = false
        if (had && sheet.parent)
            sheet.parent.forceActiveFocus()
    }

    objectName: "channelMenuSheet"
    anchors.fill: parent
    z: 1000
    visible: opened
    Keys.onEscapePressed: sheet.close()

    // A press outside the sheet closes it.
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.32)
        MouseArea {
            anchors.fill: parent
            onPressed: sheet.close()
        }
    }

    Rectangle {
        id: panel
        x: (sheet.width - width) / 2
        y: sheet.height - height
        width: Math.min(sheet.width, 640)
        height: body.implicitHeight + 32
        radius: 16
        color: sheet.theme ? sheet.theme.surface : "white"
        // Presses on the sheet stay on it.
        MouseArea { anchors.fill: parent }
    }

    readonly property var rows: ({
        edit: { glyph: "plus", label: "Edit channel" },
        join: { glyph: "people", key: "6_1_channel_join_a_channel_channel_joinChannel_button" },
        notificationsOn: { glyph: "bell", key: "6_2_turn_on_channel_notifications_channel_notificationsOn_menuItem" },
        notificationsOff: { glyph: "bellOff", key: "6_2_turn_off_channel_notifications_channel_notificationsOn_menuItem" },
        leave: { glyph: "back", key: "6_2_turn_on_channel_notifications_channel_leaveChannel_menuItem" }
    })

    function act(row) {
        if (row === "join") {
            if (sheet.joinOnly) sheet.detail.join(true)
            return
        }
        if (sheet.joinOnly)
            return
        if (row === "edit") sheet.detail.editChannel()
        else if (row === "notificationsOn") sheet.detail.notificationsOn()
        else if (row === "notificationsOff") sheet.detail.notificationsOff()
        else if (row === "leave") sheet.detail.leave()
    }

    Column {
        id: body
        x: panel.x
        y: panel.y + 16
        width: panel.width
        Repeater {
            model: sheet.detail ? sheet.detail.menuRows : []
            delegate: Item {
                required property string modelData
                objectName: "channelMenu:" + modelData
                width: body.width
                height: 48
                Row {
                    x: 32
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    ChannelGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: sheet.rows[modelData].glyph
                        size: 22
                        color: sheet.theme ? sheet.theme.onSurface : "#191C1D"
                    }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: TypeScale.bodyLarge
                        text: sheet.rows[modelData].label ?? (sheet.detail.texts[sheet.rows[modelData].key] ?? "")
                        color: sheet.theme ? sheet.theme.onSurface : "#191C1D"
                    }
                }
                TapHandler { onTapped: sheet.act(modelData) }
            }
        }
    }
}
