import QtQuick
import QtQuick.Window
import Quorvel

// A floating action button whose label grows out of its icon in 600 ms each
// time the button appears and each time the dashboard changes tabs.
Rectangle {
    id: fab

    property string icon
    property string label
    // The tag of the button's shared-element transition, unique per page.
    property string heroTag
    property AppTheme theme
    property ShellScope scope: typeof shellScope !== "undefined" ? shellScope : null

    signal triggered()

    // The label's measured natural width; -1 until measured.
    property real measuredWidth: -1
    // The expansion, from 0 (icon alone) to 1 (the whole label).
    property real expansion: 0
    readonly property real windowWidth: fab.Window.window ? fab.Window.window.width : 10000
    readonly property real labelBoxWidth: fab.measuredWidth < 0
                                          ? labelText.implicitWidth
                                          : Math.max(0, Math.min(fab.measuredWidth * fab.expansion, fab.windowWidth - 100))
    readonly property color foreground: fab.theme ? fab.theme.onPrimary : "#FFFFFF"

    objectName: "expandingActionButton"
    height: 56
    radius: 16
    width: Math.min(row.implicitWidth + 32, fab.windowWidth - 32)
    color: fab.theme ? fab.theme.primary : "#00677F"
    clip: true
    // Laid out but not seen while the label is measured.
    opacity: fab.measuredWidth < 0 ? 0 : 1

    NumberAnimation {
        id: expand
        target: fab
        property: "expansion"
        from: 0
        to: 1
        duration: 600
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.05, 0, 0.133333, 0.06, 0.166666, 0.4, 0.208333, 0.82, 0.25, 1, 1, 1]
    }

    function measure() {
        fab.measuredWidth = labelText.implicitWidth > 0 || fab.label === "" ? labelText.implicitWidth : -1
    }
    function remeasure() {
        fab.measuredWidth = -1
        Qt.callLater(fab.measure)
    }
    function replay() {
        Qt.callLater(() => {
            if (!expand.running)
                fab.measure()
            Qt.callLater(() => {
                fab.expansion = 0
                expand.restart()
            })
        })
    }

    onLabelChanged: fab.remeasure()
    Component.onCompleted: {
        fab.remeasure()
        fab.replay()
    }

    Connections {
        target: fab.scope ? fab.scope.watchActionFabReset(fab) : null
        function onReset() { fab.replay() }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: fab.expansion > 0 ? 8 : 0

        DashboardIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: fab.icon
            size: 16
            color: fab.foreground
        }
        Item {
            objectName: "expandingActionButtonLabelBox"
            anchors.verticalCenter: parent.verticalCenter
            width: fab.labelBoxWidth
            height: labelText.implicitHeight
            clip: true
            StyledText {
                id: labelText
                objectName: "expandingActionButtonLabel"
                textStyle: TypeScale.labelLarge
                text: fab.label
                wrapMode: Text.NoWrap
                color: fab.foreground
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: fab.triggered()
    }
}
