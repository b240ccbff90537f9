import QtQuick
import Quorvel

// The dot-matrix world map of the regions overview: active regions in the
// highlight colour, live ones sending out a ring, a tap near a region's
// centre opening that region.
Item {
    id: map

    // Slug to {live, periodCount, label}.
    property var summaries: ({})
    property string semanticLabel
    // Off while the page is not the current route: the pulse stands still.
    property bool animationsEnabled: true
    property KitColors colors: KitColors {}
    readonly property var live: NewsViews.liveRegions(map.summaries)
    readonly property bool pulsing: map.live.length > 0 && map.animationsEnabled && !NewsViews.reducedAnimations

    signal regionTapped(string slug)

    function alpha(base, a) { return Qt.rgba(base.r, base.g, base.b, a) }
    function markerLabel(slug) {
        const s = map.summaries[slug]
        const name = s && s.label ? s.label : slug
        return s && s.live ? name + ", " + (Kit.texts["20_0_news_live_label"] ?? "Live") : name
    }

    objectName: "worldMap"
    implicitWidth: 640
    implicitHeight: width / 2
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: map.semanticLabel

    ContinentDotsPainter {
        id: dots
        objectName: "worldMapDots"
        anchors.fill: parent
        layer.enabled: true
        dotColor: map.alpha(map.colors.textOnSurfaceVariant, 0.28)
        highlightColor: map.alpha(map.colors.primary, 0.78)
        activeRegions: NewsViews.activeRegions(map.summaries)
    }

    RegionPulsePainter {
        id: pulse
        objectName: "worldMapPulse"
        anchors.fill: parent
        visible: map.live.length > 0
        pulseColor: map.colors.primary
        liveRegions: map.live
        t: 0.35

        NumberAnimation on t {
            id: pulseAnimation
            running: map.pulsing
            from: 0
            to: 1
            duration: 2400
            loops: Animation.Infinite
            onRunningChanged: if (!running) pulse.t = 0.35
        }
    }

    Repeater {
        model: NewsViews.regionSlugs
        delegate: Item {
            required property string modelData
            readonly property rect target: NewsViews.regionTarget(modelData, map.width, map.height)
            objectName: "worldMapTarget:" + modelData
            x: target.x
            y: target.y
            width: 48
            height: 48
            Accessible.role: Accessible.Button
            Accessible.name: map.markerLabel(modelData)
            Accessible.onPressAction: map.regionTapped(modelData)
        }
    }

    TapHandler {
        onTapped: (point) => {
            const slug = NewsViews.regionAt(point.position.x, point.position.y, map.width, map.height)
            if (slug !== "")
                map.regionTapped(slug)
        }
    }
}
