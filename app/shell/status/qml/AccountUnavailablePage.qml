import QtQuick
import Quorvel

// The account has been disabled. The description's first "[label](target)"
// link opens a new e-mail to support; the back arrow and Escape leave the page
// the normal way.
Rectangle {
    id: page

    property string routeName
    property AppTheme theme
    property ShellScope scope: typeof shellScope !== "undefined" ? shellScope : null
    property StatusPageState status: null
    readonly property var texts: page.scope ? page.scope.localization.texts : ({})
    readonly property var parts: StatusLayout.linkParts(page.tr("1_0_status_pages_status_accountBlocked_pageDescription"))
    readonly property real unit: StatusLayout.spacingUnit(page.width)

    objectName: "accountUnavailablePage"
    color: page.theme ? page.theme.surface : "#F8FAFB"

    function tr(key) { const t = page.texts[key]; return t === undefined ? key : t }
    function escapeHtml(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
    onScopeChanged: if (!page.status && page.scope) page.status = page.scope.createStatusPage(page)
    Component.onCompleted: if (!page.status && page.scope) page.status = page.scope.createStatusPage(page)

    SheetFrame {
        anchors.fill: parent
        onCloseRequested: page.status.leave()

        Item {
            anchors.fill: parent
            DashboardIconButton {
                id: back
                objectName: "accountUnavailableBack"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 6
                iconName: "arrowLeft"
                color: page.theme ? page.theme.onSurface : "#191C1D"
                onClicked: page.status.leave()
            }
            Flickable {
                id: body
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: back.bottom
                anchors.bottom: parent.bottom
                contentHeight: Math.max(body.height, column.implicitHeight)
                clip: true

                Column {
                    id: column
                    width: body.width
                    readonly property real upperHeight: logo.height + 2 * page.unit + title.height + description.height
                                                        + page.unit + picture.height
                    Item {
                        objectName: "accountTopSpace"
                        width: 1
                        height: StatusLayout.accountTopSpace(body.height, StatusLayout.topWeight(page.width))
                    }
                    Image {
                        id: logo
                        objectName: "statusLogo"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 112
                        height: 36
                        fillMode: Image.PreserveAspectFit
                        source: "file:" + Kit.assetsPath + "/images/errors/logo.png"
                    }
                    Item { width: 1; height: page.unit }
                    StyledText {
                        id: title
                        objectName: "statusTitle"
                        textStyle: TypeScale.headlineMedium
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: page.tr("1_0_status_pages_status_accountBlocked_pageTitle")
                        color: page.theme ? page.theme.primary : "#00677F"
                    }
                    Item { width: 1; height: page.unit }
                    StyledText {
                        id: description
                        objectName: "accountDescription"
                        textStyle: TypeScale.bodyLarge
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(300, parent.width)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: page.parts.found ? Text.StyledText : Text.PlainText
                        text: page.parts.found
                              ? page.escapeHtml(page.parts.before) + "<a href=\"support\">" + page.escapeHtml(page.parts.label)
                                + "</a>" + page.escapeHtml(page.parts.after)
                              : page.parts.before
                        linkColor: page.theme ? page.theme.primary : "#00677F"
                        color: page.theme ? page.theme.onSurface : "#191C1D"
                        onLinkActivated: page.status.writeToSupport()
                        HoverHandler {
                            cursorShape: description.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                        }
                    }
                    Item {
                        width: 1
                        height: Math.max(page.unit, body.height - column.upperHeight
                                         - StatusLayout.accountTopSpace(body.height, StatusLayout.topWeight(page.width))
                                         + page.unit)
                    }
                    Image {
                        id: picture
                        objectName: "statusPicture"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 331
                        height: 110
                        fillMode: Image.PreserveAspectFit
                        source: "file:" + Kit.assetsPath + "/images/errors/sadCat.png"
                    }
                }
            }
        }
    }
}
