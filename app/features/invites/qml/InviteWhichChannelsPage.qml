import QtQuick
import QtQuick.Controls
import Quorvel

// The channels that go with an invitation: every channel ticked unless the
// member unticked it before; All and None tick every channel or none.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: InviteWhichChannelsState { id: ps; page: root }
    objectName: "page:InviteWhichChannelsRoute"
    scrolls: false

    body: Item {
        anchors.fill: parent

        Column {
            id: head
            x: Math.max(16, (parent.width - 764) / 2)
            y: 16
            width: Math.min(764, parent.width - 32)
            spacing: 12
            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: ps.label("11_1_invite_others_invite_channels_pageTitle")
                color: root.textColor
                font.pixelSize: 24
                font.weight: Font.Medium
            }
            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: ps.label("11_1_invite_others_invite_channels_helpText")
                color: root.subtleColor
                font.pixelSize: 15
            }
            Item {
                width: parent.width
                height: 44
                Text {
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    text: ps.label("4_1_common_labels_and_buttons_common_private_channels_label")
                    color: root.textColor
                    font.pixelSize: 16
                    font.weight: Font.Medium
                }
                Row {
                    objectName: "selectionSegments"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    Repeater {
                        model: [ { value: "All", key: "4_1_common_labels_and_buttons_common_all_label" },
                                 { value: "None", key: "4_1_common_labels_and_buttons_common_none_label" } ]
                        delegate: Rectangle {
                            required property var modelData
                            required property int index
                            readonly property bool selected: ps.selectionSummary === modelData.value
                            objectName: "segment:" + modelData.value
                            width: segmentText.implicitWidth + 32
                            height: 36
                            radius: 18
                            border.width: 1
                            border.color: root.outlineColor
                            color: selected ? Qt.rgba(root.primaryColor.r, root.primaryColor.g, root.primaryColor.b, 0.12)
                                            : "transparent"
                            Text {
                                id: segmentText
                                anchors.centerIn: parent
                                text: (parent.selected ? "\u2713 " : "") + ps.label(modelData.key)
                                color: root.textColor
                                font.pixelSize: 14
                            }
                            TapHandler {
                                onTapped: modelData.value === "All" ? ps.chooseAll() : ps.chooseNone()
                            }
                        }
                    }
                }
            }
        }

        BusyIndicator {
            objectName: "channelsLoading"
            anchors.centerIn: list
            visible: ps.loading
            running: visible
        }
        Text {
            objectName: "channelsFailed"
            visible: ps.failed
            anchors { top: head.bottom; topMargin: 24; left: head.left; right: head.right }
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: ps.label("3_1_error_network_helptext")
            color: root.subtleColor
            font.pixelSize: 15
        }
        ListView {
            id: list
            objectName: "inviteChannelList"
            anchors { top: head.bottom; topMargin: 8; bottom: continueButton.top; bottomMargin: 8
                      left: head.left; right: head.right }
            clip: true
            visible: !ps.loading
            model: ps.channels
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                objectName: "inviteChannel:" + modelData.id
                width: ListView.view.width
                height: 64
                MouseArea {
                    anchors.fill: parent
                    onClicked: ps.toggle(row.index)
                }
                UserAvatar {
                    id: avatar
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    radius: 20
                    name: row.modelData.initial
                    imageSource: row.modelData.pictureId !== ""
                                 ? "image://authorized/image/" + row.modelData.pictureId + "?width=80" : ""
                }
                Column {
                    anchors { left: avatar.right; leftMargin: 16; right: box.left; rightMargin: 8
                              verticalCenter: parent.verticalCenter }
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        text: row.modelData.name
                        color: root.textColor
                        font.pixelSize: 16
                    }
                    Text {
                        objectName: "channelSubtitle"
                        width: parent.width
                        elide: Text.ElideRight
                        text: row.modelData.subtitle
                        color: root.subtleColor
                        font.pixelSize: 13
                    }
                }
                CheckBox {
                    id: box
                    objectName: "channelCheck"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    focusPolicy: Qt.NoFocus
                    checked: row.modelData.checked
                    // The flag follows the stored choice: the box shows it
                    // again until the write has finished.
                    onClicked: {
                        const wanted = box.checked
                        box.checked = Qt.binding(() => row.modelData.checked)
                        ps.setChecked(row.index, wanted)
                    }
                }
            }
        }
        Button {
            id: continueButton
            objectName: "continueButton"
            anchors { bottom: parent.bottom; bottomMargin: 16; horizontalCenter: parent.horizontalCenter }
            focusPolicy: Qt.NoFocus
            text: ps.label("11_1_invite_others_invite_channels_button")
            onClicked: ps.continueToQrCode()
        }
    }
}
