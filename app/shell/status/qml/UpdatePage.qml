import QtQuick
import Quorvel

// The forced update: the only page of the stack while this build is older
// than the API accepts; its button opens the download page.
Rectangle {
    id: page

    property string routeName
    property AppTheme theme
    property ShellScope scope: typeof shellScope !== "undefined" ? shellScope : null
    property UpdatePageState update: null
    readonly property var texts: page.scope ? page.scope.localization.texts : ({})

    objectName: "updatePage"
    color: page.theme ? page.theme.surface : "#F8FAFB"

    function tr(key) { const t = page.texts[key]; return t === undefined ? key : t }
    onScopeChanged: if (!page.update && page.scope) page.update = page.scope.createUpdatePage(page)
    Component.onCompleted: if (!page.update && page.scope) page.update = page.scope.createUpdatePage(page)

    StatusPageScaffold {
        id: scaffold
        anchors.fill: parent
        theme: page.theme
        spacingUnit: StatusLayout.spacingUnit(page.width)
        topWeight: StatusLayout.topWeight(page.width)
        bottomWeight: 2
        title: page.tr("1_0_status_pages_status_update_pageTitle")
        helpText: page.tr("1_0_status_pages_status_update_helpText")
        imageSource: "file:" + Kit.assetsPath + "/images/errors/refresh.png"
        imageWidth: 68
        imageHeight: 100

        Item { width: 1; height: scaffold.spacingUnit }
        Rectangle {
            objectName: "updateButton"
            width: label.implicitWidth + 48
            height: 44
            radius: 22
            color: page.theme ? page.theme.primary : "#00677F"
            StyledText {
                id: label
                textStyle: TypeScale.labelLarge
                anchors.centerIn: parent
                text: page.tr("1_0_status_pages_status_update_buttonText")
                color: page.theme ? page.theme.onPrimary : "#FFFFFF"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (page.update) page.update.getUpdate()
            }
        }
    }
}
