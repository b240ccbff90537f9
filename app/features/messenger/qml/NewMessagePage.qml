import QtQuick
import QtQuick.Controls
import Quorvel

// Choosing the people of a new messenger thread: a search as the member
// types, the chosen people as chips, and Next to open their thread.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    readonly property color onSurface: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color muted: root.theme ? root.theme.onSurfaceVariant : "#42474E"
    readonly property color primary: root.theme ? root.theme.primary : "#0395CC"

    objectName: "page:NewMessageRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    readonly property NewMessagePageState pageState: NewMessagePageState {
        id: ps
        page: root
        onChipsToEnd: Qt.callLater(() => chipsToEndAnimation.restart())
    }

    SheetFrame {
        anchors.fill: parent
        onCloseRequested: ps.close()

        Rectangle {
            id: appBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 56
            color: root.color
            Button {
                id: closeButton
                objectName: "newMessageClose"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 48; height: 48
                flat: true
                focusPolicy: Qt.NoFocus
                contentItem: KitIcon { name: "close"; size: 24; color: root.onSurface }
                onClicked: ps.close()
            }
            StyledText {
                objectName: "newMessageTitle"
                anchors.left: closeButton.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                textStyle: TypeScale.titleLarge
                color: root.onSurface
                text: ps.texts["9_3_compose_message_newMessage_label"]
            }
            Button {
                objectName: "newMessageNext"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                enabled: ps.canGoNext
                focusPolicy: Qt.NoFocus
                text: ps.texts["4_1_common_labels_and_buttons_common_next_buttonText"] + "  \u2192"
                onClicked: ps.next()
            }
        }

        Column {
            id: body
            anchors.top: appBar.bottom
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 764) - 32
            spacing: 12

            TextField {
                id: search
                objectName: "newMessageSearch"
                width: parent.width
                placeholderText: "\uD83D\uDD0D  " + ps.texts["9_3_compose_message_message_findName_label"]
                font.capitalization: Font.Capitalize
                text: ps.query
                onTextChanged: if (ps.query !== text) ps.query = text
            }

            Flickable {
                id: chips
                objectName: "newMessageChips"
                visible: ps.chosen.length > 0
                width: parent.width
                height: Math.min(200, flow.height)
                contentHeight: flow.height
                clip: true
                Flow {
                    id: flow
                    width: chips.width
                    spacing: 8
                    Repeater {
                        model: ps.chosen
                        delegate: Button {
                            required property var modelData
                            objectName: "recipientChip:" + modelData.id
                            focusPolicy: Qt.NoFocus
                            text: modelData.fullName + "  \u2715"
                            onClicked: ps.removeChosen(modelData.id)
                        }
                    }
                }
                NumberAnimation {
                    id: chipsToEndAnimation
                    target: chips
                    property: "contentY"
                    to: Math.max(0, chips.contentHeight - chips.height)
                    duration: 500
                    easing.type: Easing.InOutCubic
                }
            }

            StyledText {
                objectName: "newMessageHelp"
                visible: ps.chosen.length === 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: TypeScale.bodyMedium
                color: root.muted
                text: ps.helpText
            }

            Rectangle {
                objectName: "newMessageResults"
                visible: ps.showResultCard
                width: parent.width
                height: body.height - y - 16
                radius: 12
                color: root.theme ? root.theme.surface : "#FFFFFF"

                StyledText {
                    id: resultsHeader
                    x: 16; y: 12
                    textStyle: TypeScale.titleSmall
                    text: ps.texts["4_1_common_labels_and_buttons_common_searchResults_label"]
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: ps.resultsState === "loading"
                    running: visible
                }
                StyledText {
                    objectName: "newMessageResultsError"
                    anchors.centerIn: parent
                    visible: ps.resultsState === "error"
                    text: "Error: " + ps.resultsError
                }
                ListView {
                    objectName: "newMessageResultList"
                    anchors.top: resultsHeader.bottom
                    anchors.topMargin: 8
                    anchors.bottom: parent.bottom
                    width: parent.width
                    clip: true
                    visible: ps.resultsState === "data"
                    model: ps.results
                    onMovementStarted: ps.clearFocus()
                    delegate: ItemDelegate {
                        id: tile
                        required property var modelData
                        objectName: "recipientTile:" + modelData.id
                        width: ListView.view.width
                        height: 64
                        onClicked: ps.choose(modelData.id)
                        contentItem: Item {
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
                                StyledText { objectName: "recipientName"; textStyle: TypeScale.titleSmall; text: tile.modelData.fullName }
                                StyledText { objectName: "recipientCountry"; textStyle: TypeScale.bodySmall; color: root.muted; text: tile.modelData.country }
                            }
                            StyledText {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                color: root.primary
                                text: "+ " + ps.texts["9_3_compose_message_message_addName_label"]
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
        onActivated: ps.close()
    }
}
