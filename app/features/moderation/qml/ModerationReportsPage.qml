import QtQuick
import QtQuick.Controls
import Quorvel

// The moderators' queue: one row per report, 15 to a page, each page loaded
// as its rows come into view; pull down (or the refresh button) to load
// again; the ground rules below.
ChannelAdminFrame {
    id: root

    property string routeName
    property int pageSize: 15
    pageState: ModerationReportsState { id: ps; page: root }
    objectName: "page:ModerationReportsRoute"
    title: ps.label("4_3_home_app_menu_appMenu_moderationReports_menuItem")
    trailing: ToolButton {
        focusPolicy: Qt.NoFocus
        objectName: "refreshButton"
        text: "\u21BB"
        font.pixelSize: 20
        enabled: !ps.refreshing
        onClicked: ps.refresh()
    }

    body: Item {
        anchors.fill: parent

        Rectangle {
            id: card
            x: Math.max(16, (parent.width - 764) / 2)
            y: 12
            width: Math.min(764, parent.width - 32)
            height: parent.height - footnote.height - 36
            radius: 12
            color: root.surfaceColor
            border.color: Qt.rgba(root.outlineColor.r, root.outlineColor.g, root.outlineColor.b, 0.3)
            clip: true

            ListView {
                id: list
                objectName: "reportList"
                anchors.fill: parent
                anchors.margins: 4
                model: ps.rows
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar {}
                onDragEnded: if (contentY < -60) ps.refresh()
                header: Item {
                    width: list.width
                    height: ps.refreshing ? 40 : 0
                    BusyIndicator { anchors.centerIn: parent; visible: ps.refreshing; running: visible; height: 32; width: 32 }
                }
                delegate: Item {
                    id: slot
                    required property int index
                    required property var entry
                    readonly property var row: entry
                    objectName: "position:" + index
                    // A page's first position asks for the page once it is built.
                    Component.onCompleted: if (row.kind === "loading" && row.ask) ps.want(row.page)
                    width: list.width
                    height: row.kind === "report" ? 68
                          : row.kind === "loading" ? (row.tall ? list.height : 64)
                          : row.kind === "empty" ? emptyColumn.implicitHeight + 32
                          : row.kind === "error" ? errorText.implicitHeight + 24 : 0
                    visible: height > 0

                    // A report.
                    Item {
                        anchors.fill: parent
                        visible: slot.row.kind === "report"
                        objectName: visible ? "report:" + slot.row.id : ""
                        UserAvatar {
                            id: avatar
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            radius: 24
                            name: slot.row.name ?? ""
                            imageSource: (slot.row.pictureId ?? "") !== "" ? "image://authorized/image/" + slot.row.pictureId + "?width=96" : ""
                        }
                        Column {
                            anchors { left: avatar.right; leftMargin: 12; right: trailingItem.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                            Text {
                                width: parent.width
                                text: slot.row.name ?? ""
                                elide: Text.ElideRight
                                color: root.textColor
                                font.pixelSize: 16
                            }
                            Text {
                                objectName: "activity"
                                width: parent.width
                                text: slot.row.activity ?? ""
                                elide: Text.ElideRight
                                color: root.subtleColor
                                font.pixelSize: 14
                            }
                        }
                        Item {
                            id: trailingItem
                            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            width: slot.row.open ? 10 : timeText.implicitWidth
                            height: 20
                            Rectangle {
                                objectName: "openDot"
                                visible: slot.row.open === true
                                anchors.centerIn: parent
                                width: 10; height: 10; radius: 5
                                color: root.errorColor
                            }
                            Text {
                                id: timeText
                                objectName: "time"
                                visible: slot.row.open === false
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.right: parent.right
                                text: slot.row.createdAt ? Kit.relativeTimeLabel(slot.row.createdAt) : ""
                                color: root.subtleColor
                                font.pixelSize: 12
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: ps.openReport(slot.row.id)
                        }
                    }
                    BusyIndicator {
                        objectName: "pageSpinner"
                        anchors.centerIn: parent
                        visible: slot.row.kind === "loading"
                        running: visible
                    }
                    Column {
                        id: emptyColumn
                        objectName: "emptyState"
                        visible: slot.row.kind === "empty"
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 8
                        Text {
                            width: parent.width
                            text: "Hurray! There are no reports."
                            wrapMode: Text.WordWrap
                            color: root.textColor
                            font.pixelSize: 20
                        }
                        Text {
                            width: parent.width
                            text: "This is where we will show you any reports about content from the people you have invited to the platform."
                            wrapMode: Text.WordWrap
                            color: root.subtleColor
                            font.pixelSize: 15
                        }
                    }
                    Text {
                        id: errorText
                        objectName: "pageError"
                        visible: slot.row.kind === "error"
                        x: 12; y: 12
                        width: parent.width - 24
                        text: slot.row.text ?? ""
                        wrapMode: Text.WrapAnywhere
                        color: root.errorColor
                        font.pixelSize: 13
                    }
                }
            }
        }
        Row {
            id: footnote
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 12 }
            width: Math.min(320, parent.width - 32)
            spacing: 8
            Text { text: "\u24D8"; color: root.subtleColor; font.pixelSize: 16 }
            Text {
                objectName: "groundRules"
                width: parent.width - 24
                wrapMode: Text.WordWrap
                textFormat: Text.StyledText
                text: "Not sure if something is breaking the rules? Review the <font color=\"" + root.primaryColor + "\">Quorvel Community ground rules.</font>"
                color: root.subtleColor
                font.pixelSize: 13
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: ps.openGroundRules()
                }
            }
        }
    }
}
