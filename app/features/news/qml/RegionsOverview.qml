import QtQuick
import Quorvel

// The regions of the Discover page: a title with the live marker, the world
// map with its live regions, and one card per region.
Column {
    id: overview

    property AppTheme theme
    property KitColors colors: KitColors {
        primary: overview.theme ? overview.theme.primary : "#0395CC"
        surface: overview.theme ? overview.theme.surface : "#F8FAFA"
        textOnSurface: overview.theme ? overview.theme.onSurface : "#191C1D"
        textOnSurfaceVariant: overview.theme ? overview.theme.onSurfaceVariant : "#42474E"
    }

    objectName: "regionsOverview"
    spacing: 12
    topPadding: 16
    bottomPadding: 16

    RegionsOverviewState { id: regions; page: overview }

    StyledText {
        x: 16
        textStyle: TypeScale.titleLarge
        color: overview.colors.textOnSurface
        text: regions.texts["supporter_regions_pageTitle"] ?? ""
    }
    LiveStoryBadge { x: 16; width: overview.width - 32; colors: overview.colors; viewerCount: regions.viewerCount }
    StyledText {
        x: 16
        width: overview.width - 32
        wrapMode: Text.WordWrap
        textStyle: TypeScale.bodyMedium
        color: overview.colors.textOnSurfaceVariant
        text: regions.texts["supporter_regions_helpText"] ?? ""
    }
    Rectangle {
        objectName: "worldMapSkeleton"
        visible: regions.sectionState === "skeleton"
        x: 16; width: overview.width - 32; height: width / 2; radius: 8
        color: overview.colors.surfaceContainerHighest
    }
    WorldMap {
        visible: regions.sectionState !== "skeleton"
        x: 16; width: overview.width - 32; height: width / 2
        colors: overview.colors
        summaries: regions.mapSummaries
        semanticLabel: regions.mapLabel
        onRegionTapped: (slug) => regions.openRegion(slug, "map")
    }
    StyledText {
        objectName: "discover_regions_heading_visibility"
        x: 16
        textStyle: TypeScale.titleMedium
        color: overview.colors.textOnSurface
        text: regions.texts["supporter_nav_regions_label"] ?? ""
    }
    Repeater {
        model: regions.cards
        delegate: Rectangle {
            required property var modelData
            objectName: "region_summary_card_" + modelData.slug
            x: 16
            width: overview.width - 32
            height: cardColumn.implicitHeight + 24
            radius: 12
            color: overview.colors.surface
            TapHandler { onTapped: regions.openRegion(modelData.slug, "card") }
            Column {
                id: cardColumn
                x: 12; y: 12
                width: parent.width - 24
                spacing: 8
                Row {
                    spacing: 8
                    StyledText { textStyle: TypeScale.titleMedium; color: overview.colors.textOnSurface; text: modelData.label }
                    LiveDot { visible: modelData.live; color: overview.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                    StyledText {
                        visible: modelData.live
                        textStyle: TypeScale.labelMedium
                        color: overview.colors.primary
                        text: String(regions.texts["20_0_news_live_label"] ?? "").toUpperCase()
                    }
                }
                ActiveCountriesStack {
                    visible: modelData.countries.length > 0
                    countries: modelData.countries
                    colors: overview.colors
                }
                StyledText {
                    visible: !modelData.quiet
                    textStyle: TypeScale.labelMedium
                    color: overview.colors.primary
                    text: [modelData.metaRegion ?? "", modelData.postCreatedAt ? Kit.relativeTimeLabel(modelData.postCreatedAt) : ""]
                          .filter(p => p !== "").join(" · ").toUpperCase()
                }
                StyledText {
                    visible: !modelData.quiet
                    width: parent.width
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textStyle: TypeScale.bodyLarge
                    color: overview.colors.textOnSurface
                    text: modelData.headline ?? ""
                }
                StyledText {
                    visible: !modelData.quiet && (modelData.storiesLabel ?? "") !== ""
                    textStyle: TypeScale.labelMedium
                    color: overview.colors.textOnSurfaceVariant
                    text: modelData.storiesLabel ?? ""
                }
                StyledText {
                    visible: modelData.quiet
                    textStyle: TypeScale.bodyMedium
                    color: overview.colors.textOnSurfaceVariant
                    text: regions.texts["supporter_regions_quiet_helpText"] ?? ""
                }
            }
        }
    }
}
