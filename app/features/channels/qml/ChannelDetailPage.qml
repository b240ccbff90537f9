import QtQuick
import QtQuick.Controls
import Quorvel

// One channel: its cover, its information and member pictures, the blocks of
// the member's relation to it (join, request, pending, invitation, invite),
// and for members its posts under the all and missed filters. Pull down to
// refresh; the menu sheet holds the membership actions.
FocusScope {
    id: page

    property string routeName
    property AppTheme theme
    property StackRouter router
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property ChannelDetailState detail: detailState
    readonly property var channel: detailState.channel
    readonly property color textColor: page.theme ? page.theme.onSurface : "#191C1D"
    readonly property color subtleColor: page.theme ? page.theme.onSurfaceVariant : "#40484C"
    readonly property color primaryColor: page.theme ? page.theme.primary : "#0395CC"
    readonly property color cardColor: page.theme ? page.theme.surface : "white"

    objectName: "page:ChannelDetailRoute"

    ChannelDetailState { id: detailState; page: page }

    function t(key) { return detailState.texts[key] ?? key }
    function openMenu(joinOnly) {
        menu.joinOnly = joinOnly
        menu.open()
    }
    function openPostMenu(postId) {
        if (page.scope && page.scope.sheets)
            page.scope.sheets.openAppBottomSheet(postMenuComponent, { postId: postId, attachmentId: "" })
    }
    Component {
        id: postMenuComponent
        PostMenuSheet { views: detailState; theme: page.theme }
    }

    Connections {
        target: detailState
        function onCloseMenuRequested() { menu.close(); typeSheet.close() }
    }

    Component.onCompleted: page.forceActiveFocus()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            detailState.close()
        }
    }

    Rectangle { anchors.fill: parent; color: page.theme ? page.theme.pageBackground : "#D5E4EB" }

    ListView {
        id: list
        objectName: "channelPostList"
        width: Math.min(parent.width, 764)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        model: !detailState.memberView ? null
               : detailState.filter === "missed"
                 ? (detailState.missedState === "posts" ? detailState.missedRows : null)
                 : (detailState.allState === "posts" ? detailState.rows : null)
        cacheBuffer: 600
        reuseItems: false
        boundsBehavior: Flickable.DragOverBounds
        readonly property real pullDistance: Math.max(0, list.originY - list.contentY)
        property bool pulled: false
        ScrollBar.vertical: ScrollBar {}
        onContentYChanged: {
            // Only a drag pulls: the spring back after the release passes the
            // same distance and must not refresh a second time.
            if (list.dragging && list.pullDistance >= 100)
                list.pulled = true
        }
        onDraggingChanged: if (!list.dragging && list.pulled) { list.pulled = false; detailState.refresh() }

        header: Column {
            id: headerColumn
            width: list.width

            Item {
                width: parent.width
                height: detailState.refreshing ? 48 : 0
                BusyIndicator {
                    objectName: "channelRefreshing"
                    anchors.centerIn: parent
                    running: detailState.refreshing
                    visible: detailState.refreshing
                    width: 32; height: 32
                }
            }

            // The cover, closed at its bottom by a rounded strip.
            Item {
                objectName: "channelHeader"
                visible: detailState.loaded
                width: parent.width
                height: visible ? 200 : 0
                clip: true
                AuthorizedImage {
                    objectName: "channelCover"
                    anchors.fill: parent
                    visible: (page.channel.coverImageId ?? "") !== ""
                    imageId: page.channel.coverImageId ?? ""
                    blurHash: page.channel.coverBlurHash ?? ""
                    requestWidth: 800
                }
                CoverPicture {
                    objectName: "channelCoverFallback"
                    anchors.fill: parent
                    visible: (page.channel.coverImageId ?? "") === ""
                    picture: visible ? "file:" + Kit.assetsPath + "/images/landing.jpg" : ""
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: -12
                    width: parent.width
                    height: 24
                    radius: 12
                    color: page.theme ? page.theme.pageBackground : "#D5E4EB"
                }
            }

            // The information.
            Column {
                objectName: "channelInfo"
                visible: detailState.loaded
                width: parent.width
                spacing: 8
                Item {
                    width: parent.width
                    height: 40
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        ChannelGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: page.channel.privateChannel ? "lock" : "globe"
                            size: 14
                            color: page.subtleColor
                        }
                        StyledText {
                            objectName: "channelPrivacy"
                            anchors.verticalCenter: parent.verticalCenter
                            textStyle: TypeScale.bodyMedium
                            color: page.subtleColor
                            text: (page.channel.privateChannel
                                   ? page.t("4_1_common_labels_and_buttons_common_private_channel_label")
                                   : page.t("4_1_common_labels_and_buttons_common_public_label")) + " · "
                                  + detailState.label("4_1_common_labels_and_buttons_common_channelMembers_label",
                                                      { x: String(page.channel.memberCount ?? 0) })
                        }
                    }
                    Item {
                        objectName: "channelBell"
                        visible: page.channel.canLeave === true
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        width: 40; height: 40
                        ChannelGlyph {
                            anchors.centerIn: parent
                            glyph: page.channel.isSubscribed ? "bell" : "bellOff"
                            size: 22
                            color: page.channel.isSubscribed ? page.primaryColor : page.subtleColor
                        }
                        TapHandler {
                            onTapped: page.channel.isSubscribed ? detailState.notificationsOff() : detailState.notificationsOn()
                        }
                    }
                }
                StyledText {
                    objectName: "channelName"
                    width: parent.width - 32
                    x: 16
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textStyle: TypeScale.headlineSmall
                    text: page.channel.name ?? ""
                    color: page.textColor
                }
                StyledText {
                    visible: page.channel.hasLocation === true
                    width: parent.width - 32
                    x: 16
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: TypeScale.bodyMedium
                    text: page.channel.address ?? ""
                    color: page.subtleColor
                }
                StyledText {
                    objectName: "channelDescription"
                    width: parent.width - 32
                    x: 16
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textStyle: TypeScale.bodyMedium
                    text: page.channel.description ?? ""
                    color: page.textColor
                }
                // Member pictures, overlapping, then a "more" badge.
                Item {
                    objectName: "channelMemberPictures"
                    visible: detailState.memberPictures !== null && detailState.memberPictures !== undefined
                    anchors.horizontalCenter: parent.horizontalCenter
                    readonly property int count: visible ? detailState.memberPictures.length : 0
                    width: 37 * (count + 1)
                    height: visible ? 40 : 0
                    Repeater {
                        model: detailState.memberPictures ?? []
                        delegate: UserAvatar {
                            required property var modelData
                            required property int index
                            x: index * 36
                            radius: 20
                            ring: 2
                            imageSource: "image://authorized/image/" + modelData.id + "?width=80"
                        }
                    }
                    Rectangle {
                        x: parent.count * 36
                        width: 40; height: 40; radius: 20
                        color: page.cardColor
                        border.color: page.subtleColor
                        ChannelGlyph { anchors.centerIn: parent; glyph: "dots"; size: 18; color: page.subtleColor }
                    }
                    TapHandler { enabled: detailState.membersOpenable; onTapped: detailState.openMembers() }
                }

                // The blocks of the member's relation to the channel.
                Repeater {
                    model: detailState.blocks
                    delegate: Loader {
                        required property string modelData
                        objectName: "channelBlock:" + modelData
                        width: parent ? parent.width : 0
                        sourceComponent: ({ request: requestBlock, join: joinBlock, pending: pendingBlock,
                                            invitation: invitationBlock, invite: inviteBlock })[modelData]
                    }
                }
            }

            // The upload banner of a post on its way to this channel.
            Item { width: 1; height: detailState.showUploadBanner ? 8 : 0 }
            Loader {
                width: parent.width
                active: detailState.showUploadBanner
                sourceComponent: PostUploadBanner {
                    width: list.width
                    router: page.router
                    dialogs: detailState.dialogs
                    theme: page.theme
                    texts: detailState.texts
                    embedded: true
                }
            }
            Item { width: 1; height: detailState.showUploadBanner ? 16 : 0 }

            // The filters.
            Item {
                objectName: "channelPostsTabs"
                visible: detailState.memberView
                width: parent.width
                height: visible ? 56 : 0
                StyledText {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: TypeScale.titleMedium
                    text: page.t("4_1_common_labels_and_buttons_common_posts_label")
                    color: page.textColor
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Repeater {
                        model: [{ value: "all", key: "4_2_home_feed_filter_tabs_home_viewAllPosts_label" },
                                { value: "missed", key: "4_2_home_feed_filter_tabs_home_viewMissedPosts_label" }]
                        delegate: Rectangle {
                            required property var modelData
                            objectName: "filterChip:" + modelData.value
                            readonly property bool selected: detailState.filter === modelData.value
                            width: chipText.implicitWidth + 24
                            height: 32
                            radius: 8
                            color: selected ? Qt.rgba(page.primaryColor.r, page.primaryColor.g, page.primaryColor.b, 0.15) : "transparent"
                            border.width: selected ? 1 : 0
                            border.color: page.primaryColor
                            StyledText {
                                id: chipText
                                anchors.centerIn: parent
                                textStyle: TypeScale.labelLarge
                                text: page.t(modelData.key)
                                color: page.textColor
                            }
                            TapHandler { onTapped: detailState.selectFilter(modelData.value) }
                        }
                    }
                }
            }
        }

        delegate: Item {
            id: row
            required property var entry
            required property int index
            width: list.width
            height: card.height
            PostCard {
                id: card
                width: row.width
                post: row.entry.post
                views: detailState
                theme: page.theme
                heroTag: row.entry.key
                onMenuRequested: page.openPostMenu(row.entry.post.id)
            }
            function report() {
                const top = Math.max(row.y, list.contentY)
                const bottom = Math.min(row.y + row.height, list.contentY + list.height)
                detailState.cardVisibility(row.entry.post.id, Math.max(0, bottom - top), row.height, list.height)
            }
            Connections {
                target: list
                function onContentYChanged() { row.report() }
            }
            Component.onCompleted: {
                row.report()
                if (row.index === list.count - 1) {
                    if (detailState.filter === "missed")
                        Qt.callLater(detailState.loadMoreMissed)
                    else
                        Qt.callLater(detailState.loadMore)
                }
            }
        }

        footer: Column {
            width: list.width
            // The states of the lists.
            Item {
                visible: detailState.memberView && (detailState.filter === "missed" ? detailState.missedState === "loading"
                                                                                  : detailState.allState === "loading")
                width: parent.width
                height: visible ? 96 : 0
                BusyIndicator { anchors.centerIn: parent; running: parent.visible; width: 32; height: 32 }
            }
            LoadPostsErrorView {
                objectName: "channelPostsError"
                visible: detailState.memberView && (detailState.filter === "missed" ? detailState.missedState === "error"
                                                                                  : detailState.allState === "error")
                width: parent.width
                height: visible ? implicitHeight : 0
                onRetry: detailState.filter === "missed" ? detailState.retryMissed() : detailState.retryPosts()
            }
            Loader {
                objectName: "channelFirstPostCard"
                active: detailState.memberView && detailState.filter === "all" && detailState.allState === "firstPost"
                width: parent.width
                sourceComponent: emptyCard
                property string titleKey: "6_6_channels_page_view_channel_first_to_post_heading"
                property string textKey: "6_6_channels_page_view_channel_first_to_post_message"
            }
            Loader {
                objectName: "channelAllReadCard"
                active: detailState.memberView && detailState.filter === "missed" && detailState.missedState === "allRead"
                width: parent.width
                sourceComponent: emptyCard
                property string titleKey: "6_6_channels_page_view_channel_all_read_title"
                property string textKey: "6_6_channels_page_view_channel_all_read_message"
            }
            Item {
                visible: detailState.memberView && ((detailState.filter === "all" && detailState.loadingMore)
                         || (detailState.filter === "missed" && detailState.missedState === "posts" && detailState.missedEnd === "more"))
                width: parent.width
                height: visible ? 48 : 0
                BusyIndicator { anchors.centerIn: parent; running: parent.visible; width: 32; height: 32 }
            }
            // The end of the missed posts: seen, they are all marked viewed.
            Item {
                id: endMarker
                objectName: "channel_missed_bottom_" + detailState.channelId
                visible: detailState.memberView && detailState.filter === "missed"
                         && detailState.missedState === "posts" && detailState.missedEnd === "marker"
                width: parent.width
                height: 1
                function check() {
                    if (!endMarker.visible || !list.footerItem)
                        return
                    const top = list.footerItem.y + endMarker.y
                    if (top < list.contentY + list.height && top + 1 > list.contentY)
                        detailState.missedEndSeen()
                }
                onVisibleChanged: Qt.callLater(endMarker.check)
                Connections {
                    target: detailState
                    function onMissedChanged() { Qt.callLater(endMarker.check) }
                }
                Connections {
                    target: list
                    function onContentYChanged() { endMarker.check() }
                }
            }
            Item { width: 1; height: 80 }
        }
    }

    // The bar above the cover: back, then the menus.
    Item {
        anchors.top: parent.top
        anchors.left: list.left
        anchors.right: list.right
        height: 56
        Rectangle {
            objectName: "channelBack"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40; height: 40; radius: 20
            color: Qt.rgba(0, 0, 0, 0.35)
            ChannelGlyph { anchors.centerIn: parent; glyph: "back"; size: 22; color: "white" }
            TapHandler { onTapped: detailState.close() }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Rectangle {
                objectName: "channelMemberMenu"
                visible: detailState.showMemberMenu
                width: 40; height: 40; radius: 20
                color: Qt.rgba(0, 0, 0, 0.35)
                ChannelGlyph { anchors.centerIn: parent; glyph: "more"; size: 22; color: "white" }
                TapHandler { onTapped: page.openMenu(false) }
            }
            Rectangle {
                objectName: "channelJoinMenu"
                visible: detailState.showJoinMenu
                width: 40; height: 40; radius: 20
                color: Qt.rgba(0, 0, 0, 0.35)
                ChannelGlyph { anchors.centerIn: parent; glyph: "more"; size: 22; color: "white" }
                TapHandler { onTapped: page.openMenu(true) }
            }
        }
    }

    // The create-post button.
    Rectangle {
        objectName: "channel_detail2_page_fab"
        visible: detailState.showCreateButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: 48
        width: fabRow.implicitWidth + 32
        radius: 16
        color: page.primaryColor
        Row {
            id: fabRow
            anchors.centerIn: parent
            spacing: 8
            ChannelGlyph { anchors.verticalCenter: parent.verticalCenter; glyph: "plus"; size: 20; color: "white" }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: TypeScale.labelLarge
                text: page.t("5_3_edit_a_post_share_save_buttonText")
                color: "white"
            }
        }
        TapHandler { onTapped: typeSheet.open() }
    }

    ChannelMenuSheet {
        id: menu
        theme: page.theme
        detail: detailState
    }
    ChannelPostTypeSheet {
        id: typeSheet
        theme: page.theme
        detail: detailState
    }

    Component {
        id: emptyCard
        Item {
            height: cardBox.height + 24
            Rectangle {
                id: cardBox
                x: 12; y: 12
                width: parent.width - 24
                height: cardColumn.implicitHeight + 32
                radius: 12
                color: page.cardColor
                Column {
                    id: cardColumn
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 8
                    StyledText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textStyle: TypeScale.titleMedium
                        text: page.t(parent.parent.parent.parent.titleKey)
                        color: page.textColor
                    }
                    StyledText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textStyle: TypeScale.bodyMedium
                        text: page.t(parent.parent.parent.parent.textKey)
                        color: page.subtleColor
                    }
                }
            }
        }
    }

    Component {
        id: requestBlock
        ChannelBlockCard {
            theme: page.theme
            heading: page.t("6_1_channel_join_a_channel_channel_joinChannel_heading")
            message: page.t("6_1_channel_join_a_channel_channel_joinChannel_helpText")
            buttonLabel: page.t("6_1_channel_join_a_channel_channel_requestToJoin_button")
            onPressed: detailState.requestToJoin()
        }
    }
    Component {
        id: joinBlock
        ChannelBlockCard {
            theme: page.theme
            heading: page.t("6_6_channels_page_view_channel_join_heading")
            message: page.t("6_6_channels_page_view_channel_join_message")
            buttonLabel: page.t("6_1_channel_join_a_channel_channel_joinChannel_button")
            onPressed: detailState.join(false)
        }
    }
    Component {
        id: pendingBlock
        ChannelBlockCard {
            theme: page.theme
            glyph: "clock"
            heading: page.t("6_1_channel_join_a_channel_channel_membershipPending_title")
            message: page.t("6_1_channel_join_a_channel_channel_membershipPending_helpText")
            buttonLabel: page.t("6_1_channel_join_a_channel_channel_cancelMembership_button")
            buttonGlyph: "close"
            onPressed: detailState.cancelRequest()
        }
    }
    Component {
        id: inviteBlock
        Item {
            height: 56
            Rectangle {
                objectName: "channelInviteButton"
                anchors.centerIn: parent
                height: 40
                width: inviteRow.implicitWidth + 32
                radius: 20
                color: page.primaryColor
                Row {
                    id: inviteRow
                    anchors.centerIn: parent
                    spacing: 8
                    ChannelGlyph { anchors.verticalCenter: parent.verticalCenter; glyph: "plus"; size: 18; color: "white" }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: TypeScale.labelLarge
                        text: page.t("6_5_channels_page_view_channel_as_admin_channel_invite_buttonText")
                        color: "white"
                    }
                }
                TapHandler { onTapped: detailState.invitePeople() }
            }
        }
    }
    Component {
        id: invitationBlock
        ChannelInvitationCard {
            theme: page.theme
            detail: detailState
        }
    }
}
