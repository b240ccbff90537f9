import QtQuick
import QtQuick.Controls
import Quorvel

// One news story in full: cover, live badge or meta line, headline, every
// paragraph, the faces-altered notice, the topics and the reaction buttons.
// Without a cached copy: a spinner, then the not-found text (the server
// said 404) or the network error with its retry.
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
    readonly property var story: detail.story

    objectName: "page:StoryDetailRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"
    focus: true
    Keys.onEscapePressed: detail.goBack()

    StoryDetailPageState { id: detail; page: root }

    Rectangle {
        id: appBar
        width: parent.width
        height: 56
        z: 2
        color: root.theme ? root.theme.appBarBackground : root.colors.surface
        Button {
            objectName: "storyDetailBack"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            flat: true
            contentItem: KitIcon { name: "arrowLeft"; size: 24; color: root.colors.textOnSurface }
            onClicked: detail.goBack()
        }
    }

    StyledText {
        objectName: "storyNotFound"
        anchors.centerIn: parent
        visible: !detail.hasStory && detail.fetchState === "done"
        textStyle: TypeScale.bodyLarge
        color: root.colors.textOnSurface
        text: detail.texts["supporter_detail_notFound_helpText"] ?? ""
    }
    NetworkErrorView {
        objectName: "storyNetworkError"
        anchors.centerIn: parent
        visible: !detail.hasStory && detail.fetchState === "failed"
        onRetry: detail.retry()
    }
    BusyIndicator {
        objectName: "storyLoading"
        anchors.centerIn: parent
        visible: !detail.hasStory && detail.fetchState === "inFlight"
        running: visible
    }

    Flickable {
        objectName: "storyContent"
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: detail.hasStory
        contentHeight: content.height + 40
        clip: true
        Column {
            id: content
            width: parent.width
            Item {
                visible: (root.story.coverImageUrl ?? "") !== ""
                width: parent.width
                height: visible ? 260 : 0
                Rectangle { anchors.fill: parent; color: root.colors.surfaceContainerHighest }
                Image {
                    anchors.fill: parent
                    source: parent.visible && /^https?:\/\//i.test(root.story.coverImageUrl) ? root.story.coverImageUrl : ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
            }
            Column {
                x: Math.max(16, (parent.width - 764) / 2 + 16)
                width: Math.min(parent.width, 764) - 32
                topPadding: 16
                spacing: 8
                LiveStoryBadge {
                    visible: root.story.live ?? false
                    width: parent.width
                    postCreatedAt: root.story.postCreatedAt ?? null
                    colors: root.colors
                }
                StyledText {
                    visible: !(root.story.live ?? false) && text !== ""
                    textStyle: TypeScale.labelLarge
                    letterSpacing: 1.1
                    color: root.colors.primary
                    text: [root.story.metaRegion ?? "", root.story.postCreatedAt ? Kit.relativeTimeLabel(root.story.postCreatedAt) : ""]
                          .filter(part => part !== "").join(" · ").toUpperCase()
                }
                StyledText {
                    objectName: "storyDetailHeadline"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    textStyle: TypeScale.headlineMedium
                    weight: Font.Bold
                    color: root.colors.textOnSurface
                    text: root.story.headline ?? ""
                }
                Item { width: 1; height: 8 }
                Repeater {
                    model: root.story.paragraphs ?? []
                    StyledText {
                        objectName: "storyParagraph"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        textStyle: TypeScale.bodyLarge
                        color: root.colors.textOnSurface
                        text: modelData
                        bottomPadding: 4
                    }
                }
                StyledText {
                    visible: root.story.coverFacesAltered ?? false
                    width: parent.width
                    wrapMode: Text.WordWrap
                    textStyle: TypeScale.bodySmall
                    color: root.colors.outline
                    text: detail.texts["supporter_detail_facesAltered_helpText"] ?? ""
                }
                Flow {
                    visible: (root.story.topics ?? []).length > 0
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: root.story.topics ?? []
                        PillLabel { text: modelData }
                    }
                }
                Item { width: 1; height: 16 }
                StoryReactionBar {
                    width: parent.width
                    story: root.story
                    texts: detail.texts
                    colors: root.colors
                    toggle: (id, kind) => detail.toggleReaction(id, kind)
                }
            }
        }
    }
}
