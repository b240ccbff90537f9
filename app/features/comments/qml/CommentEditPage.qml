import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// Editing one's comment: the text with its mentions as names, the mention
// suggestions below the field, and Update while the text differs. Closing
// with changes asks first.
FocusScope {
    id: page

    property string routeName
    property AppTheme theme

    objectName: "page:CommentEditRoute"

    CommentEditState {
        id: edit
        page: page
        onCommentChanged: {
            field.text = edit.initialText
            field.cursorPosition = field.length
            field.forceActiveFocus()
        }
    }

    Rectangle { anchors.fill: parent; color: page.theme ? page.theme.pageBackground : "#D5E4EB" }

    SheetFrame {
        anchors.fill: parent
        autofocus: false
        onCloseRequested: edit.leave()

        Rectangle {
            id: bar
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 56
            color: page.theme ? page.theme.appBarBackground : "#F8FAFA"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                Item {
                    objectName: "commentEditClose"
                    implicitWidth: 40; implicitHeight: 40
                    CommentIcon { anchors.centerIn: parent; glyph: "close"; color: page.theme ? page.theme.onSurface : "black" }
                    TapHandler { onTapped: edit.leave() }
                }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: TypeScale.titleLarge
                    elide: Text.ElideRight
                    text: edit.texts["4_10_edit_a_comment_comment_editComment_menuItem"]
                    color: page.theme ? page.theme.onSurface : "#191C1D"
                }
            }
        }

        ColumnLayout {
            anchors { top: bar.bottom; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; topMargin: 16 }
            width: Math.min(764, page.width) - 32
            spacing: 12

            StyledText {
                textStyle: TypeScale.labelMedium
                text: edit.texts["4_10_edit_a_comment_comment_editComment_label"]
                color: page.theme ? page.theme.primary : "#0395CC"
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: scroll.implicitHeight + 8
                radius: 4
                color: "transparent"
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? (page.theme ? page.theme.primary : "#0395CC") : (page.theme ? page.theme.outline : "#72777F")
                ScrollView {
                    id: scroll
                    anchors.fill: parent
                    anchors.margins: 4
                    // At most eight lines; longer text scrolls inside.
                    implicitHeight: Math.min(Math.max(field.implicitHeight, 48), field.font.pixelSize * 1.4 * 8 + 16)
                    TextArea {
                        id: field
                        objectName: "commentEditField"
                        wrapMode: TextEdit.Wrap
                        background: null
                        font.pixelSize: 15
                        focus: true
                        placeholderText: edit.texts["5_1_select_channel_compose_post_share_storyOfObdedience_label"]
                        onTextChanged: edit.textEdited(field.text)
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: edit.mentions.query !== ""
                ProgressRing {
                    width: 32; height: 32
                    anchors.centerIn: parent
                    visible: edit.mentions.status === "pending" && edit.mentions.people.length === 0
                }
                StyledText {
                    objectName: "commentEditSearchFailed"
                    anchors.centerIn: parent
                    visible: edit.mentions.status === "failed"
                    text: edit.texts["3_1_error_general_helptext"]
                    color: page.theme ? page.theme.onSurfaceVariant : "#40484C"
                }
                ListView {
                    objectName: "commentEditMentions"
                    anchors.fill: parent
                    clip: true
                    visible: edit.mentions.status !== "failed"
                    model: edit.mentions.people
                    delegate: MentionTile {
                        required property var modelData
                        width: ListView.view.width
                        person: modelData
                        theme: page.theme
                        onPicked: (id) => {
                            const text = edit.pickMention(field.text, id)
                            field.text = text
                            field.cursorPosition = text.length
                            field.forceActiveFocus()
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                Rectangle {
                    id: updateButton
                    objectName: "commentUpdateButton"
                    readonly property bool active: edit.changed && !edit.saving
                    implicitWidth: updateRow.implicitWidth + 32
                    implicitHeight: 40
                    radius: 20
                    color: page.theme ? page.theme.primary : "#0395CC"
                    opacity: updateButton.active ? 1 : 0.38
                    RowLayout {
                        id: updateRow
                        anchors.centerIn: parent
                        spacing: 8
                        CommentIcon { glyph: "check"; size: 18; color: page.theme ? page.theme.onPrimary : "white" }
                        StyledText {
                            textStyle: TypeScale.labelLarge
                            text: edit.texts["4_1_common_labels_and_buttons_common_update_buttonText"]
                            color: page.theme ? page.theme.onPrimary : "white"
                        }
                    }
                    TapHandler {
                        enabled: updateButton.active
                        onTapped: edit.update(field.text)
                    }
                }
            }
            Item { Layout.fillHeight: edit.mentions.query === ""; Layout.preferredHeight: 1 }
        }
    }
}
