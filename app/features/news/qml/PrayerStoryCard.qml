import QtQuick
import Quorvel

// One prayer request over the whole page: its cover, and at the bottom the
// region and time, the headline, the summary, the faces-altered label and
// the reaction buttons, on a dark backing as strong as the cover is bright.
Item {
    id: card

    // The story as a map (see PrayersPageState.stories).
    property var story: ({})
    property var texts: ({})
    property KitColors colors: KitColors {}
    property var toggle: null
    property var openReactions: null
    readonly property real protection: cover.loaded && cover.state.real ? (card.story.scrimOpacity ?? 0) : 0
    readonly property string regionLabel: card.story.region
        ? card.story.region
        : card.story.regionUndisclosed ? (card.texts["20_0_news_common_undisclosedRegion_label"] ?? "") : ""
    readonly property bool hasTime: card.story.postCreatedAt !== undefined && card.story.postCreatedAt !== null

    objectName: "prayer_" + (card.story.id ?? "")

    PrayerCover {
        id: cover
        anchors.fill: parent
        colors: card.colors
        storyId: card.story.id ?? ""
        coverUrl: card.story.coverImageUrl ?? ""
    }

    Column {
        id: protectionBox
        objectName: card.protection > 0 ? "prayer_text_protection" : "prayerText"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 764)

        Rectangle {
            visible: card.protection > 0
            width: parent.width
            height: 120
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, card.protection) }
            }
        }
        Rectangle {
            width: parent.width
            height: text.implicitHeight + 48
            color: Qt.rgba(0, 0, 0, Math.max(0, card.protection))
            Column {
                id: text
                x: 24
                y: 16
                width: parent.width - 48
                spacing: 8
                Row {
                    objectName: "prayerMetaRow"
                    visible: card.regionLabel !== "" || card.hasTime
                    spacing: 8
                    CountryFlagAvatar {
                        visible: card.regionLabel !== ""
                        size: 18
                        code: card.story.regionIso ?? ""
                        colors: card.colors
                    }
                    StyledText {
                        objectName: "prayerMeta"
                        textStyle: TypeScale.labelMedium
                        color: "white"
                        text: (card.regionLabel !== "" ? card.regionLabel.toUpperCase() : "")
                              + (card.regionLabel !== "" && card.hasTime ? " · " : "")
                              + (card.hasTime ? Kit.relativeTimeLabel(card.story.postCreatedAt) : "")
                    }
                }
                StyledText {
                    objectName: "prayerHeadline"
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.WordWrap
                    textStyle: TypeScale.headlineSmall
                    weight: Font.Bold
                    color: "white"
                    text: card.story.headline ?? ""
                }
                StyledText {
                    objectName: "prayerSummary"
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.WordWrap
                    maximumLineCount: 8
                    elide: Text.ElideRight
                    textStyle: TypeScale.bodyLarge
                    color: "white"
                    text: card.story.summary ?? ""
                }
                Rectangle {
                    objectName: "prayerFacesAltered"
                    visible: card.story.coverFacesAltered ?? false
                    width: facesText.implicitWidth + 16
                    height: facesText.implicitHeight + 8
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.55)
                    StyledText {
                        id: facesText
                        anchors.centerIn: parent
                        textStyle: TypeScale.labelSmall
                        color: "white"
                        text: card.texts["supporter_feed_facesAltered_label"] ?? ""
                    }
                }
                StoryReactionBar {
                    width: parent.width
                    story: card.story
                    texts: card.texts
                    colors: card.colors
                    toggle: card.toggle
                    openReactions: card.openReactions
                }
            }
        }
    }
}
