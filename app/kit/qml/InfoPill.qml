import QtQuick
import Quorvel

// A reaction pill of news stories: icon, label and, after a middle dot, the
// count (tapped on its own). A tap runs `onTap` once at a time: while the
// promise or task it returns runs, further taps are ignored. A disabled pill
// ignores taps and shows no count.
Rectangle {
    id: pill

    property string iconName
    property string label
    property int count: 0
    property bool highlighted: false
    property bool compact: false
    // A function; when it returns a promise or a task (anything with then()),
    // the pill stays busy until that settles.
    property var onTap: null
    property KitColors colors: KitColors {}
    property bool busy: false
    readonly property color accent: pill.enabled ? pill.colors.primary : pill.faded(pill.colors.outlineVariant, 0.5)
    readonly property bool showsCount: pill.enabled && pill.count > 0

    signal countTapped()

    function faded(base, alpha) {
        return Qt.rgba(base.r, base.g, base.b, alpha)
    }

    function tap() {
        if (!pill.enabled || pill.busy || !pill.onTap)
            return
        pill.busy = true
        let result
        try {
            result = pill.onTap()
        } catch (error) {
            pill.busy = false
            throw error
        }
        if (result && typeof result.then === "function") {
            result.then(() => pill.busy = false, () => pill.busy = false)
        } else {
            pill.busy = false
        }
    }

    objectName: "infoPill"
    implicitHeight: Math.max(48, row.implicitHeight)
    implicitWidth: row.implicitWidth + 2 * (pill.compact ? 12 : 16)
    radius: 999
    color: pill.faded(pill.colors.primary, pill.highlighted ? 0.16 : 0.06)
    border.width: 1
    border.color: pill.highlighted ? "transparent" : pill.colors.outlineVariant

    Behavior on color { ColorAnimation { duration: 150 } }

    Accessible.role: Accessible.Button
    Accessible.name: pill.label
    Accessible.selected: pill.highlighted

    MouseArea {
        objectName: "infoPillTapArea"
        anchors.fill: parent
        onClicked: pill.tap()
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        KitIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.iconName
            size: pill.compact ? 14 : 16
            color: pill.accent
        }
        StyledText {
            objectName: "infoPillLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            color: pill.accent
            textStyle: pill.compact ? TypeScale.bodySmall : TypeScale.bodyMedium
            weight: Font.Medium
        }
        Item {
            objectName: "infoPillCount"
            visible: pill.showsCount
            anchors.verticalCenter: parent.verticalCenter
            width: countRow.implicitWidth
            height: countRow.implicitHeight + 16
            Row {
                id: countRow
                anchors.centerIn: parent
                spacing: 6
                Item { width: 0; height: 1 }
                StyledText {
                    textStyle: TypeScale.bodySmall
                    text: "·"
                    color: pill.faded(pill.colors.primary, 0.6)
                }
                StyledText {
                    objectName: "infoPillCountText"
                    text: pill.count
                    color: pill.accent
                    textStyle: pill.compact ? TypeScale.bodySmall : TypeScale.bodyMedium
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: pill.countTapped()
            }
        }
    }
}
