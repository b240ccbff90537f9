import QtQuick
import Quorvel

// Shown while the service answers 503: it asks for the API version every
// 5 seconds and goes away at the first answer. The back action does nothing.
Rectangle {
    id: page

    property string routeName
    property AppTheme theme
    property ShellScope scope: typeof shellScope !== "undefined" ? shellScope : null
    property MaintenancePageState poll: null
    readonly property var texts: page.scope ? page.scope.localization.texts : ({})

    objectName: "maintenancePage"
    color: page.theme ? page.theme.surface : "#F8FAFB"

    function tr(key) { const t = page.texts[key]; return t === undefined ? key : t }
    onScopeChanged: if (!page.poll && page.scope) page.poll = page.scope.createMaintenancePage(page)
    Component.onCompleted: if (!page.poll && page.scope) page.poll = page.scope.createMaintenancePage(page)

    StatusPageScaffold {
        anchors.fill: parent
        theme: page.theme
        spacingUnit: StatusLayout.spacingUnit(page.width)
        topWeight: StatusLayout.topWeight(page.width)
        bottomWeight: 2
        title: page.tr("1_0_status_pages_status_maintenance_pageTitle")
        helpText: page.tr("1_0_status_pages_status_maintenance_helpText")
        imageSource: "file:" + Kit.assetsPath + "/images/errors/maintenancePage.png"
        imageWidth: 168
        imageHeight: 157
    }
}
