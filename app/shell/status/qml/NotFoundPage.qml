import QtQuick
import Quorvel

// What the member wanted to open does not exist. The cross and Escape go back
// until the dashboard is on top.
Rectangle {
    id: page

    property string routeName
    property AppTheme theme
    property ShellScope scope: typeof shellScope !== "undefined" ? shellScope : null
    property StatusPageState status: null
    readonly property var texts: page.scope ? page.scope.localization.texts : ({})

    objectName: "notFoundPage"
    color: page.theme ? page.theme.surface : "#F8FAFB"

    function tr(key) { const t = page.texts[key]; return t === undefined ? key : t }
    onScopeChanged: if (!page.status && page.scope) page.status = page.scope.createStatusPage(page)
    Component.onCompleted: if (!page.status && page.scope) page.status = page.scope.createStatusPage(page)

    SheetFrame {
        anchors.fill: parent
        onCloseRequested: page.status.closeNotFound()

        Item {
            anchors.fill: parent
            DashboardIconButton {
                id: close
                objectName: "notFoundClose"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 6
                iconName: "close"
                color: page.theme ? page.theme.onSurface : "#191C1D"
                onClicked: page.status.closeNotFound()
            }
            StatusPageScaffold {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: close.bottom
                anchors.bottom: parent.bottom
                theme: page.theme
                spacingUnit: StatusLayout.spacingUnit(page.width)
                topWeight: StatusLayout.topWeight(page.width)
                middleWeight: 6
                unitBeforeImage: false
                title: page.tr("1_0_status_pages_status_404_pageTitle")
                helpText: page.tr("1_0_status_pages_status_404_helpText")
                imageSource: "file:" + Kit.assetsPath + "/images/errors/sadCat.png"
                imageWidth: 331
                imageHeight: 110
            }
        }
    }
}
