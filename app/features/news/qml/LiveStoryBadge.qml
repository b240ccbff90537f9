import QtQuick
import Quorvel

// A live story's marker: the pulsing dot, "LIVE", how long ago the story was
// posted and, when known and above 0, how many are viewing the news now.
Flow {
    id: badge

    // The story's post time; none in the regions overview.
    property var postCreatedAt: null
    // The current viewer count; below 0 while unknown.
    property int viewerCount: -1
    property bool animationsEnabled: true
    property KitColors colors: KitColors {}
    readonly property string viewersText: badge.viewerCount === 1
        ? (Kit.texts["20_0_news_live_viewing_one"] ?? "")
        : badge.viewerCount > 1 ? String(Kit.texts["20_0_news_live_viewing_many"] ?? "").replace("{x}", String(badge.viewerCount)) : ""

    objectName: "liveStoryBadge"
    spacing: 0

    LiveDot {
        color: badge.colors.primary
        animationsEnabled: badge.animationsEnabled
    }
    Item { width: 8; height: 1 }
    StyledText {
        id: label
        objectName: "liveStoryBadgeLabel"
        textStyle: TypeScale.labelMedium
        weight: Font.Bold
        letterSpacing: 1.1
        color: badge.colors.primary
        text: String(Kit.texts["20_0_news_live_label"] ?? "Live").toUpperCase()
    }
    StyledText {
        objectName: "liveStoryBadgeTime"
        visible: badge.postCreatedAt !== null && badge.postCreatedAt !== undefined
        textStyle: TypeScale.labelMedium
        color: badge.colors.textOnSurfaceVariant
        text: visible ? " · " + Kit.relativeTimeLabel(badge.postCreatedAt) : ""
    }
    StyledText {
        objectName: "liveStoryBadgeViewers"
        visible: badge.viewersText !== ""
        textStyle: TypeScale.labelMedium
        color: badge.colors.textOnSurfaceVariant
        text: " · " + badge.viewersText
    }
}
