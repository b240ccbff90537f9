import QtQuick
import QtQuick.Controls
import Quorvel

// A member's profile page: a 300 high header with the banner and the large
// avatar, the name block, then the member's posts, all in one list that
// pulls down to refresh. The own profile adds the camera and pen buttons,
// the invite button and its menu; another member's adds the user info and
// report menu.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    required property ProfileState ps
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property var profile: root.ps.profile
    readonly property color textColor: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color subtleColor: root.theme ? root.theme.onSurfaceVariant : "#40484C"
    readonly property color primaryColor: root.theme ? root.theme.primary : "#00677F"

    color: root.theme ? root.theme.pageBackground : "#F6FAFD"

    Shortcut {
        sequences: ["Escape", StandardKey.Back, "Back"]
        enabled: root.visible && root.ps.dialogKind === ""
        onActivated: root.ps.close()
    }

    function openMenu() {
        if (root.scope && root.scope.sheets)
            root.scope.sheets.openAppBottomSheet(menuComponent, {})
    }
    function openPostMenu(postId) {
        if (root.scope && root.scope.sheets)
            root.scope.sheets.openAppBottomSheet(postMenuComponent, { postId: postId, attachmentId: "" })
    }
    Component {
        id: postMenuComponent
        PostMenuSheet { views: root.ps; theme: root.theme }
    }
    Component {
        id: menuComponent
        ProfileMenuSheet { ps: root.ps; theme: root.theme }
    }

    // The header grows once the profile arrives: the page starts at its top.
    property bool headerShown: false
    Connections {
        target: root.ps
        function onProfileChanged() {
            if (!root.headerShown && root.ps.hasProfile) {
                root.headerShown = true
                Qt.callLater(() => list.positionViewAtBeginning())
            }
        }
    }

    FeedListView {
        id: list
        objectName: root.ps.own ? "profile_page_scroll_view" : "profile_view_page_scroll_view"
        anchors.fill: parent
        model: root.ps.rows
        cacheBuffer: 600
        reuseItems: false
        boundsBehavior: Flickable.DragOverBounds
        readonly property real pullDistance: Math.max(0, list.originY - list.contentY)
        property bool pulled: false
        onContentYChanged: {
            // Only a drag pulls: the spring back after the release passes the
            // same distance and must not refresh a second time.
            if (list.dragging && list.pullDistance >= 100)
                list.pulled = true
            const last = list.indexAt(list.width / 2, list.contentY + list.height - 1)
            if (root.ps.hasMore && (list.count === 0 || (last < 0 ? list.atYEnd : last >= list.count - 3)))
                root.ps.loadMore()
        }
        onMovementEnded: if (list.pulled) { list.pulled = false; root.ps.refresh() }

        header: Column {
            id: head
            width: list.width

            BusyIndicator {
                objectName: "profileLoading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.ps.loading && !root.ps.hasProfile
                running: visible
                height: visible ? 48 : 0
            }

            // The header: banner, avatar and the buttons on it.
            Item {
                objectName: "profileHeader"
                visible: root.ps.hasProfile
                width: parent.width
                height: visible ? 300 : 0

                Rectangle {
                    anchors { left: parent.left; right: parent.right; top: parent.top; bottom: panel.top; bottomMargin: -24 }
                    color: root.primaryColor
                    AuthorizedImage {
                        objectName: "profileBanner"
                        anchors.fill: parent
                        visible: (root.profile.bannerId ?? "") !== ""
                        imageId: root.profile.bannerId ?? ""
                        blurHash: root.profile.bannerBlurHash ?? ""
                        requestWidth: 1200
                    }
                }
                Rectangle {
                    id: panel
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 90
                    radius: 24
                    color: root.color
                }
                UserAvatar {
                    id: bigAvatar
                    objectName: "profileAvatar"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8
                    radius: 100
                    fontSize: 76
                    name: root.profile.fullName ?? ""
                    imageSource: (root.profile.pictureId ?? "") !== ""
                                 ? "image://authorized/image/" + root.profile.pictureId + "?width=400" : ""
                }
                RoundButton {
                    objectName: "avatarCameraButton"
                    visible: root.ps.own
                    anchors { left: bigAvatar.right; leftMargin: -40; bottom: bigAvatar.bottom }
                    text: "\uD83D\uDCF7"
                    onClicked: root.ps.edit(1)
                }
                RoundButton {
                    objectName: "bannerCameraButton"
                    visible: root.ps.own
                    anchors { right: parent.right; rightMargin: 16; bottom: panel.top; bottomMargin: 32 }
                    text: "\uD83D\uDCF7"
                    onClicked: root.ps.edit(1)
                }
                RoundButton {
                    objectName: "headerPenButton"
                    visible: root.ps.own && (root.profile.bio ?? "") !== ""
                    anchors { right: parent.right; rightMargin: 16; bottom: panel.bottom; bottomMargin: 16 }
                    text: "\u270E"
                    onClicked: root.ps.edit(-1)
                }
                RoundButton {
                    objectName: "closeButton"
                    anchors { left: parent.left; leftMargin: 12; top: parent.top; topMargin: 12 }
                    text: "\u2715"
                    onClicked: root.ps.close()
                }
                RoundButton {
                    objectName: "moreButton"
                    anchors { right: parent.right; rightMargin: 12; top: parent.top; topMargin: 12 }
                    text: "\u22EE"
                    onClicked: root.openMenu()
                }
            }

            // The name block.
            Column {
                objectName: "profileDetails"
                visible: root.ps.hasProfile
                x: Math.max(16, (parent.width - 764) / 2)
                width: Math.min(764, parent.width - 32)
                spacing: 8
                topPadding: 8
                bottomPadding: 16
                StyledText {
                    objectName: "profileName"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: TypeScale.headlineSmall
                    text: root.profile.fullName ?? ""
                    color: root.textColor
                }
                StyledText {
                    objectName: "profileCountry"
                    width: parent.width
                    visible: (root.profile.country ?? "") !== ""
                    horizontalAlignment: Text.AlignHCenter
                    text: root.profile.country ?? ""
                    color: root.subtleColor
                }
                StyledText {
                    objectName: "profileInvitedBy"
                    width: parent.width
                    visible: root.profile.hasInvitor === true
                    horizontalAlignment: Text.AlignHCenter
                    text: root.ps.texts["8_0_view_profile_profile_invitedBy_label"] === undefined ? ""
                          : root.ps.texts["8_0_view_profile_profile_invitedBy_label"].replace("{fullname}", root.profile.invitorName ?? "")
                    color: root.subtleColor
                }
                LinkifiedText {
                    objectName: "profileBio"
                    width: parent.width
                    visible: (root.profile.bio ?? "") !== ""
                    opener: root.ps.links
                    plainText: root.profile.bio ?? ""
                    baseFontSize: 16
                }
                StyledText {
                    objectName: "bioEmptyHelp"
                    width: parent.width
                    visible: root.ps.own && (root.profile.bio ?? "") === ""
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.ps.texts["8_1_edit_profile_profile_bioEmpty_helpText"] ?? ""
                    color: root.subtleColor
                }
                Button {
                    objectName: "profileMessageButton"
                    visible: !root.ps.own
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "\u2709  " + String(root.ps.texts["8_9_other_persons_profile_menu_profile_messageUser_menuItem"] ?? "")
                          .replace("{first name}", root.profile.firstName ?? "")
                    onClicked: root.ps.message(true)
                }
                Button {
                    objectName: "bioEditButton"
                    visible: root.ps.own && (root.profile.bio ?? "") === ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "\u270E  " + (root.ps.texts["8_1_edit_profile_profile_edit_pageTitle"] ?? "")
                    onClicked: root.ps.edit(-1)
                }
            }

            // Only the member's own profile shows the upload of their post.
            Loader {
                width: parent.width
                active: root.ps.own
                sourceComponent: PostUploadBanner {
                    width: parent ? parent.width : 0
                    router: root.scope ? root.scope.router : null
                    dialogs: root.scope ? root.scope.dialogs : null
                    theme: root.theme
                    texts: root.ps.texts
                    embedded: true
                }
            }

            StyledText {
                objectName: "postsTitle"
                visible: root.ps.hasProfile
                x: Math.max(16, (parent.width - 764) / 2)
                width: Math.min(764, parent.width - 32)
                textStyle: TypeScale.titleLarge
                text: root.ps.own ? (root.ps.texts["8_0_view_profile_profile_posts_label"] ?? "")
                                  : (root.ps.texts["8_10_other_persons_profile_view_posts_label"] ?? "").replace("{firstname}", root.profile.firstName ?? "")
                color: root.textColor
                bottomPadding: 8
            }
            StyledText {
                objectName: "noPostsText"
                visible: !root.ps.loading && root.ps.rows.count === 0
                x: Math.max(16, (parent.width - 764) / 2)
                width: Math.min(764, parent.width - 32)
                horizontalAlignment: root.ps.own ? Text.AlignLeft : Text.AlignHCenter
                wrapMode: Text.Wrap
                topPadding: root.ps.own ? 0 : 16
                text: root.ps.own ? (root.ps.texts["8_0_view_profile_profile_posts_helpText"] ?? "")
                                  : (root.ps.texts["8_10_other_persons_profile_view_noPosts_label"] ?? "")
                color: root.subtleColor
            }
        }

        footer: Item {
            width: list.width
            height: 80
            BusyIndicator {
                anchors.centerIn: parent
                visible: root.ps.loadingMore && root.ps.rows.count > 0
                running: visible
                height: 32; width: 32
            }
        }

        delegate: Item {
            id: row
            required property var entry
            width: list.width
            height: card.height
            PostCard {
                id: card
                x: Math.max(0, (row.width - 764) / 2)
                width: Math.min(764, row.width)
                post: row.entry.post
                views: root.ps
                theme: root.theme
                heroTag: row.entry.key
                onMenuRequested: root.openPostMenu(row.entry.post.id)
            }
        }
    }

    ExpandingActionButton {
        objectName: "inviteFab"
        visible: root.ps.own
        anchors { right: parent.right; bottom: parent.bottom; margins: 16 }
        icon: "personAdd"
        label: root.ps.texts["11_1_invite_others_invite_inviteOthers_label"] ?? ""
        heroTag: "profile_page_fab"
        theme: root.theme
        onTriggered: root.ps.openInvite()
    }
}
