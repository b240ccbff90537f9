import QtQuick
import QtQuick.Controls
import Quorvel

// One report: for an open report the reported content, the people, the
// reason and the details, the decision card and the delete button; for a
// closed one who closed it and what followed.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ModerationReportDetailState { id: ps; page: root }
    objectName: "page:ModerationReportDetailRoute"
    title: "Report Detail"
    readonly property var v: ps.view
    readonly property string kind: ps.layout
    readonly property bool open: ps.state === "loaded" && ps.status === "open" && kind !== "gone" && kind !== "closed"

    trailing: Row {
        visible: ps.state === "loaded"
        spacing: 6
        Text {
            objectName: "statusLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.v.statusLabel ?? ""
            color: root.textColor
            font.pixelSize: 15
        }
        Rectangle {
            visible: ps.status === "open"
            anchors.verticalCenter: parent.verticalCenter
            width: 10; height: 10; radius: 5
            color: root.errorColor
        }
        Text {
            color: palette.windowText
            visible: ps.status !== "open"
            anchors.verticalCenter: parent.verticalCenter
            text: ps.status === "accepted" ? "\uD83D\uDC4D" : "\uD83D\uDC4E"
            font.pixelSize: 14
        }
    }

    BusyIndicator {
        objectName: "reportSpinner"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: ps.state === "loading"
        running: visible
    }
    SectionCard {
        objectName: "deletedCard"
        visible: ps.state === "deleted" || root.kind === "gone"
        theme: root.theme
        text: "Post has been deleted."
    }
    SectionCard {
        objectName: "errorCard"
        visible: ps.state === "error"
        theme: root.theme
        title: "The report could not be loaded."
        text: ps.errorText
        Button {
            focusPolicy: Qt.NoFocus
            objectName: "retryButton"
            text: "Try again"
            onClicked: ps.retry()
        }
    }

    // The reported post.
    Rectangle {
        objectName: "reportedPost"
        visible: ps.state === "loaded" && (root.kind === "post" || root.kind === "newPost")
        width: parent.width
        height: visible ? postColumn.implicitHeight + 24 : 0
        radius: 12
        color: root.surfaceColor
        border.color: Qt.rgba(root.outlineColor.r, root.outlineColor.g, root.outlineColor.b, 0.3)
        Column {
            id: postColumn
            x: 12; y: 12
            width: parent.width - 24
            spacing: 8
            Text {
                text: (root.v.postType ?? "post").toUpperCase()
                color: root.primaryColor
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            Image {
                visible: (root.v.postImageId ?? "") !== ""
                width: parent.width
                height: visible ? Math.min(240, width * 0.6) : 0
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                source: visible ? "image://authorized/image/" + root.v.postImageId + "?width=600" : ""
            }
            Text {
                objectName: "postBody"
                width: parent.width
                text: root.v.postBody ?? ""
                wrapMode: Text.WordWrap
                color: root.textColor
                font.pixelSize: 15
            }
        }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: ps.openPost() }
    }

    // The reported comment.
    Rectangle {
        id: commentCard
        objectName: "reportedComment"
        visible: ps.state === "loaded" && root.kind === "comment"
        width: parent.width
        height: visible ? commentColumn.implicitHeight + 24 : 0
        radius: 12
        color: root.surfaceColor
        border.color: Qt.rgba(root.outlineColor.r, root.outlineColor.g, root.outlineColor.b, 0.3)
        readonly property var c: root.v.comment ?? ({})
        Column {
            id: commentColumn
            x: 12; y: 12
            width: parent.width - 24
            spacing: 8
            Item {
                width: parent.width
                height: 48
                UserAvatar {
                    id: ownerAvatar
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 24
                    name: commentCard.c.ownerName ?? ""
                    imageSource: (commentCard.c.ownerPictureId ?? "") !== ""
                                 ? "image://authorized/image/" + commentCard.c.ownerPictureId + "?width=96" : ""
                }
                Column {
                    anchors { left: ownerAvatar.right; leftMargin: 12; right: viewPost.left; verticalCenter: parent.verticalCenter }
                    Text { text: commentCard.c.ownerName ?? ""; color: root.textColor; font.pixelSize: 15; elide: Text.ElideRight; width: parent.width }
                    Text {
                        text: commentCard.c.time ? (commentCard.c.updated ? commentCard.c.updatedLabel + " " : "") + Kit.relativeTimeLabel(commentCard.c.time) : ""
                        color: root.subtleColor
                        font.pixelSize: 12
                    }
                }
                Button {
                    id: viewPost
                    objectName: "viewPostButton"
                    focusPolicy: Qt.NoFocus
                    flat: true
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: "View post"
                    onClicked: ps.viewCommentPost()
                }
            }
            Text {
                objectName: "commentBody"
                width: parent.width
                text: commentCard.c.body ?? ""
                wrapMode: Text.WordWrap
                color: root.textColor
                font.pixelSize: 15
            }
            Row {
                spacing: 6
                Text { text: "\u2665"; font.pixelSize: 20; color: commentCard.c.liked ? root.primaryColor : root.subtleColor }
                Text { objectName: "likes"; text: commentCard.c.likes ?? ""; color: root.subtleColor; font.pixelSize: 13; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }

    Text {
        visible: root.open
        text: root.v.offenderHeading ?? ""
        font.weight: Font.Bold
        font.pixelSize: 15
        color: root.textColor
    }
    ReportPersonRow {
        objectName: "offenderRow"
        visible: root.open
        theme: root.theme
        person: root.v.offender ?? ({})
        onTapped: (id) => ps.openProfile(id)
    }
    Text {
        visible: root.open && root.v.channel !== undefined && (root.kind === "post" || root.kind === "newPost")
        text: "Shared with channel"
        font.weight: Font.Bold
        font.pixelSize: 15
        color: root.textColor
    }
    ReportPersonRow {
        objectName: "channelRow"
        visible: root.open && root.v.channel !== undefined && (root.kind === "post" || root.kind === "newPost")
        theme: root.theme
        person: root.v.channel ? { id: root.v.channel.id, name: root.v.channel.name, pictureId: root.v.channel.pictureId, date: root.v.channel.subtitle } : ({})
        onTapped: (id) => ps.openChannel(id)
    }
    Text {
        visible: root.open && root.kind !== "newPost"
        text: "Reported by"
        font.weight: Font.Bold
        font.pixelSize: 15
        color: root.textColor
    }
    ReportPersonRow {
        objectName: "reporterRow"
        visible: root.open && root.kind !== "newPost"
        theme: root.theme
        person: root.v.reporter ?? ({})
        onTapped: (id) => ps.openProfile(id)
    }
    Text {
        objectName: "reasonHeading"
        visible: root.open && root.kind !== "newPost"
        text: root.v.reasonHeading ?? ""
        font.weight: Font.Bold
        font.pixelSize: 15
        color: root.textColor
    }
    SectionCard {
        visible: root.open && root.kind !== "newPost"
        theme: root.theme
        text: root.v.reasonText ?? ""
    }
    Text {
        visible: root.open && root.kind !== "newPost"
        width: parent.width
        elide: Text.ElideRight
        text: root.v.detailsHeading ?? ""
        font.weight: Font.Bold
        font.pixelSize: 15
        color: root.textColor
    }
    Rectangle {
        objectName: "detailsCard"
        visible: root.open && root.kind !== "newPost"
        width: parent.width
        height: visible ? Math.max(48, detailsText.implicitHeight + 24) : 0
        radius: 12
        color: root.surfaceColor
        border.color: Qt.rgba(root.outlineColor.r, root.outlineColor.g, root.outlineColor.b, 0.3)
        Text {
            id: detailsText
            objectName: "detailsText"
            x: 12; y: 12
            width: parent.width - 24
            text: root.v.detailsText ?? ""
            wrapMode: Text.WordWrap
            color: root.textColor
            font.pixelSize: 15
        }
    }

    // The decision.
    Rectangle {
        objectName: "decisionCard"
        visible: root.open
        width: parent.width
        height: visible ? decisionColumn.implicitHeight + 24 : 0
        radius: 12
        color: root.surfaceColor
        border.color: Qt.rgba(root.outlineColor.r, root.outlineColor.g, root.outlineColor.b, 0.3)
        Column {
            id: decisionColumn
            x: 12; y: 12
            width: parent.width - 24
            spacing: 12
            Text {
                width: parent.width
                text: "\u2696  " + (root.v.question ?? "")
                wrapMode: Text.WordWrap
                font.weight: Font.Bold
                font.pixelSize: 16
                color: root.textColor
            }
            Repeater {
                model: [{ yes: true, text: root.v.yesAnswer ?? "" }, { yes: false, text: root.v.noAnswer ?? "" }]
                Item {
                    required property var modelData
                    width: decisionColumn.width
                    height: Math.max(answerButton.implicitHeight, answerText.implicitHeight)
                    Text {
                        id: answerText
                        anchors { left: parent.left; right: answerButton.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                        text: parent.modelData.text
                        wrapMode: Text.WordWrap
                        color: root.textColor
                        font.pixelSize: 14
                    }
                    Button {
                        id: answerButton
                        objectName: parent.modelData.yes ? "yesButton" : "noButton"
                        focusPolicy: Qt.NoFocus
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        highlighted: true
                        text: parent.modelData.yes ? "Yes \uD83D\uDC4D" : "No \uD83D\uDC4E"
                        onClicked: ps.decide(parent.modelData.yes)
                    }
                }
            }
        }
    }
    Button {
        objectName: "deleteButton"
        visible: root.open
        focusPolicy: Qt.NoFocus
        flat: true
        text: "\uD83D\uDDD1  Delete report"
        palette.buttonText: root.errorColor
        onClicked: ps.deleteReport()
    }

    // A closed report.
    Column {
        objectName: "closedNotice"
        visible: ps.state === "loaded" && root.kind === "closed"
        width: parent.width
        spacing: 12
        Text {
            text: "Report closed"
            font.weight: Font.Bold
            font.pixelSize: 20
            color: root.textColor
        }
        Text {
            objectName: "closedSentence"
            width: parent.width
            text: root.v.closedSentence ?? ""
            wrapMode: Text.WordWrap
            color: root.textColor
            font.pixelSize: 15
        }
        SectionCard {
            theme: root.theme
            title: "\u2696  Report closed"
            Text {
                objectName: "outcome"
                width: parent.width
                text: root.v.outcome ?? ""
                wrapMode: Text.WordWrap
                color: root.textColor
                font.pixelSize: 15
            }
        }
    }
}
