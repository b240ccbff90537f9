import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The field at the foot of the comments: mentions picked from the panel
// above it are drawn marked; the text is the post's draft. Where the
// channel does not allow comments, a notice stands in its place.
Item {
    id: composer

    required property PostCommentsState vm
    property AppTheme theme
    readonly property alias field: area
    readonly property bool canSend: !composer.vm.submitting && area.text.length > 0

    objectName: "commentComposer"
    implicitHeight: composer.vm.canComment ? Math.max(56, scroll.implicitHeight + 16) : 56

    Connections {
        target: composer.vm
        function onDraftLoaded(text) { area.text = text; area.cursorPosition = area.length }
        function onComposerCleared() { area.text = ""; area.cursorPosition = 0 }
    }

    StyledText {
        objectName: "commentsDisabled"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: !composer.vm.canComment
        color: composer.theme ? composer.theme.onSurfaceVariant : "#40484C"
        text: composer.vm.texts["4_9_comment_on_a_post_comments_disabled"]
    }

    Rectangle {
        id: frame
        visible: composer.vm.canComment
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 8 }
        height: scroll.implicitHeight
        radius: 24
        color: composer.theme ? Qt.darker(composer.theme.surface, 1.05) : "#EEF1F3"
        border.color: area.activeFocus ? (composer.theme ? composer.theme.primary : "#0395CC") : "transparent"

        ScrollView {
            id: scroll
            anchors { left: parent.left; right: send.left; top: parent.top; bottom: parent.bottom; leftMargin: 12 }
            // One to five lines; longer text scrolls inside.
            implicitHeight: Math.min(Math.max(area.implicitHeight, 44), area.font.pixelSize * 1.4 * 5 + 20)
            TextArea {
                id: area
                objectName: "commentField"
                wrapMode: TextEdit.Wrap
                background: null
                font.pixelSize: 15
                color: composer.theme ? composer.theme.onSurface : palette.text
                placeholderTextColor: composer.theme ? composer.theme.onSurfaceVariant : palette.placeholderText
                placeholderText: composer.vm.texts["4_1_common_labels_and_buttons_common_addComment_label"]
                onTextChanged: composer.vm.textEdited(area.text)
            }
        }
        MentionHighlighter {
            document: area.textDocument
            names: composer.vm.pickedNames
            color: composer.theme ? composer.theme.primary : "#0395CC"
        }

        Rectangle {
            id: send
            objectName: "commentSendButton"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 4 }
            width: 40; height: 40; radius: 20
            readonly property bool active: composer.canSend
            color: send.active ? (composer.theme ? composer.theme.primary : "#0395CC") : "transparent"
            CommentIcon {
                anchors.centerIn: parent
                glyph: "send"; size: 20
                color: send.active ? (composer.theme ? composer.theme.onPrimary : "white")
                                    : (composer.theme ? composer.theme.outline : "#72777F")
            }
            TapHandler {
                enabled: send.active
                onTapped: composer.vm.send(area.text)
            }
        }
    }
}
