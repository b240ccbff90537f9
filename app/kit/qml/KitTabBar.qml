import QtQuick
import Quorvel

// The application's row of tabs: each label in the title style, the current
// one in the primary colour over a primary underline, the others muted;
// scrolls sideways when the labels do not fit. Names its tabs "tab:" and
// the label (or, with nameByIndex, the index).
Flickable {
    id: bar

    property var labels: []
    property int currentIndex: 0
    property AppTheme theme
    property bool nameByIndex: false

    signal tabTapped(int index)

    implicitHeight: 48
    contentWidth: row.width
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width
    clip: true

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        parent: bar
        height: 1
        color: bar.theme ? bar.theme.outline : "#C2C7CF"
    }
    Row {
        id: row
        height: bar.height
        Repeater {
            model: bar.labels
            delegate: Item {
                required property string modelData
                required property int index
                objectName: "tab:" + (bar.nameByIndex ? index : modelData)
                width: label.implicitWidth + 32
                height: row.height
                StyledText {
                    id: label
                    anchors.centerIn: parent
                    textStyle: TypeScale.titleSmall
                    text: modelData
                    color: bar.currentIndex === index ? (bar.theme ? bar.theme.primary : "#0395CC")
                                                      : (bar.theme ? bar.theme.onSurfaceVariant : "#40484C")
                }
                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 3
                    visible: bar.currentIndex === index
                    color: bar.theme ? bar.theme.primary : "#0395CC"
                }
                TapHandler { onTapped: bar.tabTapped(index) }
            }
        }
    }
}
