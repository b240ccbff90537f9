import QtQuick
import QtQuick.Controls
import Quorvel

// The Global tab: the topic and region filters over the cached stories of
// the chosen pair, the first story of the all-topics feed as the lead card.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    readonly property KitColors colors: KitColors {
        primary: root.theme ? root.theme.primary : "#0395CC"
        textOnPrimary: root.theme ? root.theme.onPrimary : "#FFFFFF"
        surface: root.theme ? root.theme.surface : "#F8FAFA"
        textOnSurface: root.theme ? root.theme.onSurface : "#191C1D"
        textOnSurfaceVariant: root.theme ? root.theme.onSurfaceVariant : "#42474E"
        outline: root.theme ? root.theme.outline : "#72777F"
    }

    objectName: "page:GlobalRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    GlobalPageState { id: global; page: root }

    Rectangle {
        id: filters
        objectName: "globalFilters"
        width: parent.width
        height: 49
        color: root.theme ? root.theme.appBarBackground : root.colors.surface
        Row {
            x: 8
            width: parent.width - 16
            height: 48
            spacing: 8
            FilterPickerButton {
                width: Math.min(implicitWidth, (parent.width - 8) / 2)
                height: 48
                keyPrefix: "topic"
                colors: root.colors
                allLabel: global.texts["supporter_feed_allTopics_label"] ?? ""
                selectedValue: global.topic
                selectedLabel: global.topicLabel
                options: global.topicOptions
                onSelected: (value) => global.chooseTopic(value)
            }
            FilterPickerButton {
                width: Math.min(implicitWidth, (parent.width - 8) / 2)
                height: 48
                keyPrefix: "region"
                colors: root.colors
                allLabel: global.texts["supporter_feed_allRegions_label"] ?? ""
                selectedValue: global.region
                selectedLabel: global.regionLabel
                options: global.regionOptions
                onSelected: (value) => global.chooseRegion(value)
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: root.colors.outlineVariant }
    }

    ListView {
        id: feed
        objectName: "story_feed_" + global.feedKey + "_list_view"
        anchors.top: filters.bottom
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 764)
        topMargin: 8
        bottomMargin: 40
        clip: true
        model: global.cards
        delegate: StoryCardView {
            required property var modelData
            width: feed.width
            story: modelData
            texts: global.texts
            colors: root.colors
            toggle: (id, kind) => global.toggleReaction(id, kind)
            viewerCount: global.viewerCount
            onTapped: global.openStory(modelData.id)
        }

        Column {
            objectName: "globalEmpty"
            visible: feed.count === 0
            x: 24
            width: feed.width - 48
            spacing: 32
            topPadding: 32
            StyledText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textStyle: TypeScale.headlineSmall
                color: root.colors.textOnSurface
                text: global.topic !== "" && global.region !== ""
                      ? String(global.texts["21_0_global_emptyTopicInRegion_pageTitle"] ?? "").replace("{topic}", global.topicLabel).replace("{region}", global.regionLabel)
                      : (global.texts["5_5_no_posts_to_display_post_noPosts_pageTitle"] ?? "")
            }
            StyledText {
                visible: !(global.topic !== "" && global.region !== "")
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textStyle: TypeScale.bodyLarge
                color: root.colors.textOnSurfaceVariant
                text: global.texts["supporter_regions_quiet_helpText"] ?? ""
            }
            Button {
                objectName: "globalEmptyClearTopic"
                visible: global.topic !== "" && global.region !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                text: String(global.texts["21_0_global_emptyTopicInRegion_button_label"] ?? "").replace("{region}", global.regionLabel)
                onClicked: global.clearTopic()
            }
        }
    }
}
