import QtQuick
import Quorvel

// A story of the Global feed: the lead card (live badge, larger headline,
// region tag) or a list card (meta line, topics, outcome metrics), each with
// the cover when there is one and the reaction buttons.
Rectangle {
    id: card

    property var story: ({})
    property var texts: ({})
    property KitColors colors: KitColors {}
    property int viewerCount: -1
    property bool animationsEnabled: true
    property var toggle: null
    readonly property bool lead: card.story.card === "lead"

    signal tapped()

    objectName: card.story.key ?? ""
    implicitHeight: column.implicitHeight + 16
    color: "transparent"

    Rectangle {
        id: frame
        x: 16
        y: 8
        width: card.width - 32
        height: column.implicitHeight
        radius: 12
        color: card.colors.surface
        border.width: 1
        border.color: card.colors.outlineVariant
        clip: true

        TapHandler { onTapped: card.tapped() }

        Column {
            id: column
            width: parent.width

            Item {
                objectName: "storyCover"
                visible: (card.story.coverImageUrl ?? "") !== ""
                width: parent.width
                height: visible ? width / 1.5 : 0
                Rectangle { anchors.fill: parent; color: card.colors.surfaceContainerHighest }
                Image {
                    anchors.fill: parent
                    source: parent.visible && /^https?:\/\//i.test(card.story.coverImageUrl) ? card.story.coverImageUrl : ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                // The people in the picture cannot be recognised.
                Rectangle {
                    objectName: "storyFacesAltered"
                    visible: card.story.coverFacesAltered ?? false
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 8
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
            }
            Column {
                x: 16
                width: parent.width - 32
                topPadding: 16
                bottomPadding: 16
                spacing: 8
                StyledText {
                    objectName: "storyMeta"
                    visible: text !== "" && !(card.lead && card.story.live)
                    width: parent.width
                    textStyle: TypeScale.labelMedium
                    letterSpacing: 1.1
                    color: card.colors.primary
                    text: [card.story.metaRegion ?? "", card.story.postCreatedAt ? Kit.relativeTimeLabel(card.story.postCreatedAt) : ""]
                          .filter(part => part !== "").join(" · ").toUpperCase()
                }
                LiveStoryBadge {
                    visible: card.lead && (card.story.live ?? false)
                    width: parent.width
                    postCreatedAt: card.story.postCreatedAt ?? null
                    viewerCount: card.viewerCount
                    animationsEnabled: card.animationsEnabled
                    colors: card.colors
                }
                StyledText {
                    objectName: "storyHeadline"
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.WordWrap
                    textStyle: card.lead ? TypeScale.headlineSmall : TypeScale.titleLarge
                    weight: Font.Bold
                    color: card.colors.textOnSurface
                    text: card.story.headline ?? ""
                }
                StyledText {
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.WordWrap
                    maximumLineCount: 5
                    elide: Text.ElideRight
                    textStyle: TypeScale.bodyLarge
                    color: card.colors.textOnSurfaceVariant
                    text: card.story.summary ?? ""
                }
                Flow {
                    objectName: "storyTopics"
                    visible: !card.lead && (card.story.showTopics ?? false) && (card.story.topics ?? []).length > 0
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: card.story.topics ?? []
                        PillLabel { text: modelData }
                    }
                }
                // The outcomes: each value with its label.
                Flow {
                    objectName: "storyMetrics"
                    visible: !card.lead && (card.story.metrics ?? []).length > 0
                    width: parent.width
                    spacing: 16
                    topPadding: 4
                    Repeater {
                        model: card.lead ? [] : (card.story.metrics ?? [])
                        Row {
                            objectName: "storyMetric_" + modelData.name
                            spacing: 4
                            StyledText {
                                id: metricValue
                                textStyle: TypeScale.titleSmall
                                weight: Font.Bold
                                color: card.colors.primary
                                text: modelData.value
                            }
                            StyledText {
                                objectName: "storyMetricLabel"
                                anchors.baseline: metricValue.baseline
                                textStyle: TypeScale.labelMedium
                                color: card.colors.textOnSurfaceVariant
                                text: modelData.label
                            }
                        }
                    }
                }
                StoryReactionBar {
                    width: parent.width
                    compact: true
                    story: card.story
                    texts: card.texts
                    colors: card.colors
                    toggle: card.toggle
                }
            }
        }
    }
}
