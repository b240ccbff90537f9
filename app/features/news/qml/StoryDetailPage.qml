import QtQuick
import QtQuick.Controls
import Quorvel

// One news story in full: cover, live badge or meta line, headline, every
// paragraph, the faces-altered notice, the outcomes, the topics and the
// reaction buttons. A cover is the page's header: 260 high, it collapses as
// the story is read, the picture moving at half the speed of the text, with
// a back pill over it; without a cover the page has a plain bar.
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
        // The containers of the theme: the surface tinted toward its text.
        surfaceContainerHighest: Qt.tint(surface, Qt.rgba(textOnSurface.r, textOnSurface.g, textOnSurface.b, 0.12))
    }
    readonly property color surfaceContainer: Qt.tint(root.colors.surface, Qt.rgba(root.colors.textOnSurface.r, root.colors.textOnSurface.g, root.colors.textOnSurface.b, 0.06))
    readonly property var story: detail.story
    readonly property bool hasCover: detail.hasStory && (root.story.coverImageUrl ?? "") !== ""
    readonly property real coverHeight: 260

    objectName: "page:StoryDetailRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"
    focus: true
    Keys.onEscapePressed: detail.goBack()

    StoryDetailPageState { id: detail; page: root }

    Rectangle {
        id: appBar
        objectName: "storyDetailAppBar"
        visible: !root.hasCover
        width: parent.width
        height: visible ? 56 : 0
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
        message: detail.texts["3_1_error_network_helptext"] ?? ""
        retryLabel: detail.texts["4_1_common_labels_and_buttons_common_retry_buttonText"] ?? ""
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
        id: scroller
        objectName: "storyContent"
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: detail.hasStory
        contentHeight: content.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: content
            width: parent.width
            // The cover header: the picture scrolls at half the speed of the
            // page (a parallax), clipped to what is left of the header.
            Item {
                id: coverHeader
                objectName: "storyCoverHeader"
                visible: root.hasCover
                width: parent.width
                height: visible ? root.coverHeight : 0
                clip: true
                Rectangle { anchors.fill: parent; color: root.colors.surfaceContainerHighest }
                Image {
                    id: coverImage
                    objectName: "storyCoverImage"
                    width: parent.width
                    height: parent.height
                    y: Math.max(0, Math.min(scroller.contentY, root.coverHeight)) / 2
                    source: coverHeader.visible && /^https?:\/\//i.test(root.story.coverImageUrl) ? root.story.coverImageUrl : ""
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
                Row {
                    objectName: "storyDetailFacesAltered"
                    visible: root.story.coverFacesAltered ?? false
                    width: parent.width
                    spacing: 8
                    topPadding: 4
                    // A shield: the people shown are protected.
                    KitIcon {
                        size: 14
                        color: root.colors.outline
                        path: "M12 2L4 5v6c0 5.5 3.8 10.7 8 12 4.2-1.3 8-6.5 8-12V5l-8-3zm0 2.2l6 2.25V11c0 4.4-2.9 8.6-6 9.8V4.2z"
                    }
                    StyledText {
                        width: parent.width - 22
                        wrapMode: Text.WordWrap
                        textStyle: TypeScale.bodySmall
                        color: root.colors.outline
                        text: detail.texts["supporter_detail_facesAltered_helpText"] ?? ""
                    }
                }
                Item { width: 1; height: 12; visible: outcomes.visible }
                // What the work reported has brought about.
                Rectangle {
                    id: outcomes
                    objectName: "storyOutcomes"
                    visible: (root.story.metrics ?? []).length > 0
                    width: parent.width
                    height: visible ? outcomesColumn.implicitHeight + 32 : 0
                    radius: 16
                    color: root.surfaceContainer
                    Column {
                        id: outcomesColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 12
                        StyledText {
                            objectName: "storyOutcomesTitle"
                            textStyle: TypeScale.titleSmall
                            color: root.colors.textOnSurfaceVariant
                            text: detail.texts["supporter_detail_outcomes_label"] ?? ""
                        }
                        Flow {
                            width: parent.width
                            spacing: 24
                            Repeater {
                                model: root.story.metrics ?? []
                                Column {
                                    objectName: "storyOutcome_" + modelData.name
                                    bottomPadding: 12
                                    StyledText {
                                        textStyle: TypeScale.headlineSmall
                                        weight: Font.Bold
                                        color: root.colors.primary
                                        text: modelData.value
                                    }
                                    StyledText {
                                        objectName: "storyOutcomeLabel"
                                        textStyle: TypeScale.labelMedium
                                        color: root.colors.textOnSurfaceVariant
                                        text: modelData.label
                                    }
                                }
                            }
                        }
                    }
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

    // Over the cover: back, with its label. It stays at the top while the
    // header collapses to the height of a bar, then leaves with it.
    Rectangle {
        id: backPill
        objectName: "storyBackPill"
        visible: root.hasCover
        x: 8
        y: 8 - Math.max(0, scroller.contentY - (root.coverHeight - 56))
        z: 3
        width: pillRow.implicitWidth + 24
        height: 40
        radius: 20
        color: Qt.rgba(0, 0, 0, 0.45)
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 6
            KitIcon { name: "chevronLeft"; size: 18; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: TypeScale.labelLarge
                color: "white"
                text: detail.texts["4_1_common_labels_and_buttons_common_back_buttonText"] ?? ""
            }
        }
        TapHandler { onTapped: detail.goBack() }
    }
}
