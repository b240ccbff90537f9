import QtQuick
import Quorvel

// The pray and praise buttons of a story, carried by its linked post: both
// dimmed without one. A toggle is the page state's (optimistic, then sent);
// a count opens the post's reactions on its tab.
Flow {
    id: bar

    // The story as a map (postId, prayerCount, isPrayed, praiseCount, isPraised).
    property var story: ({})
    property bool compact: false
    property var texts: ({})
    property KitColors colors: KitColors {}
    // Functions of the page state: toggle(storyId, "prayer" | "praise")
    // returning a task, openReactions(storyId, tab).
    property var toggle: null
    property var openReactions: null
    readonly property bool linked: (bar.story.postId ?? "") !== ""

    objectName: "storyReactionBar"
    spacing: 12

    InfoPill {
        objectName: "storyPrayPill"
        colors: bar.colors
        compact: bar.compact
        enabled: bar.linked
        opacity: enabled ? 1 : 0.5
        iconName: ""
        label: bar.texts[bar.story.isPrayed ? "supporter_reactions_prayed_label" : "supporter_reactions_pray_label"] ?? ""
        count: bar.story.prayerCount ?? 0
        highlighted: bar.story.isPrayed ?? false
        onTap: () => bar.toggle ? bar.toggle(bar.story.id, "prayer") : null
        onCountTapped: if (bar.openReactions) bar.openReactions(bar.story.id, 1)
    }
    InfoPill {
        objectName: "storyPraisePill"
        colors: bar.colors
        compact: bar.compact
        enabled: bar.linked
        opacity: enabled ? 1 : 0.5
        iconName: ""
        label: bar.texts[bar.story.isPraised ? "supporter_reactions_praised_label" : "supporter_reactions_praise_label"] ?? ""
        count: bar.story.praiseCount ?? 0
        highlighted: bar.story.isPraised ?? false
        onTap: () => bar.toggle ? bar.toggle(bar.story.id, "praise") : null
        onCountTapped: if (bar.openReactions) bar.openReactions(bar.story.id, 2)
    }
}
