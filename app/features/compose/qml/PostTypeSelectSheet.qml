import QtQuick
import QtQuick.Controls
import Quorvel

// The six post types with the current one marked; a row answers with its type.
Column {
    id: content

    property var texts: ({})
    property string current: "post"
    // Given by the sheet host.
    property var sheet

    signal chosen(string type)

    objectName: "postTypeSelectSheet"
    width: parent ? parent.width : 360
    topPadding: 8
    bottomPadding: 16

    readonly property var rows: [
        { type: "prayer", labelKey: "5_0_share_and_edit_posts_post_types_postType_prayer_label" },
        { type: "praise", labelKey: "5_0_share_and_edit_posts_post_types_postType_thanks_label" },
        { type: "obedience", labelKey: "5_0_share_and_edit_posts_post_types_postType_obedience_label" },
        { type: "salvation", labelKey: "5_0_share_and_edit_posts_post_types_postType_salvation_label" },
        { type: "baptism", labelKey: "5_0_share_and_edit_posts_post_types_postType_baptism_label" },
        { type: "post", labelKey: "5_0_share_and_edit_posts_post_types_postType_somethingElse_label" }
    ]

    // The icon of a type, as the edit page's type button shows it.
    function glyph(type) {
        return ({ prayer: "\uD83D\uDE4F", praise: "\uD83D\uDE4C", obedience: "\uD83E\uDD7E", salvation: "\u271D",
                  baptism: "\uD83C\uDF0A", post: "\uD83D\uDDE8" })[type] ?? ""
    }

    Repeater {
        model: content.rows
        delegate: ItemDelegate {
            id: row
            required property var modelData
            objectName: "selectType:" + modelData.type
            width: content.width
            text: content.glyph(modelData.type) + "  " + (content.texts[modelData.labelKey] ?? modelData.labelKey)
            KitIcon {
                objectName: "currentMark"
                visible: row.modelData.type === content.current
                name: "check"
                size: 20
                anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            }
            onClicked: content.chosen(modelData.type)
        }
    }
}
