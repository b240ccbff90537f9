import QtQuick
import QtQuick.Controls
import Quorvel

// The frame of the three compose steps: the step label at the top, the
// step's content (scrolling when the window is too low) and a bottom bar with
// Previous and Next (or Finished). The platform's back keys act as Previous.
FocusScope {
    id: frame

    required property AccountPageState pageState
    property AppTheme theme
    property string stepLabel
    property string nextLabel
    property string nextTrailing: "\u2192"
    property bool nextEnabled: true
    property bool nextBusy: false
    property bool busy: false
    default property alias content: body.data

    signal previousPressed()
    signal nextPressed()

    Component.onCompleted: frame.forceActiveFocus()
    Keys.onPressed: (event) => {
        const modifiers = event.modifiers & ~Qt.KeypadModifier
        if ((event.key === Qt.Key_Escape && modifiers === Qt.NoModifier) || event.key === Qt.Key_Back
                || event.matches(StandardKey.Back)) {
            event.accepted = true
            if (!frame.busy)
                frame.previousPressed()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: frame.theme ? frame.theme.pageBackground : "#D5E4EB"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: frame.pageState.clearFocus()
    }

    Text {
        id: step
        objectName: "stepLabel"
        anchors { top: parent.top; topMargin: 16; horizontalCenter: parent.horizontalCenter }
        text: frame.stepLabel
        font.pixelSize: 14
        color: frame.theme ? frame.theme.onSurfaceVariant : "#40484C"
    }

    Flickable {
        id: flick
        anchors { top: step.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: bar.top }
        contentWidth: width
        contentHeight: body.childrenRect.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        onMovementStarted: frame.pageState.clearFocus()
        Item {
            id: body
            x: Math.max(16, (flick.width - 700) / 2)
            width: Math.min(flick.width - 32, 700)
            height: childrenRect.height
        }
    }

    Rectangle {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 72
        color: frame.theme ? frame.theme.surface : "#F8FAFA"
        Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: frame.theme ? frame.theme.outline : "#C0C8CC" }
        Button {
            objectName: "previousButton"
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            flat: true
            text: "\u2190 " + frame.pageState.texts["4_1_common_labels_and_buttons_common_previous_buttonText"]
            onClicked: frame.previousPressed()
        }
        Button {
            objectName: "nextButton"
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            enabled: frame.nextEnabled && !frame.nextBusy
            text: frame.nextLabel + " " + frame.nextTrailing
            highlighted: true
            onClicked: frame.nextPressed()
            BusyIndicator {
                objectName: "nextBusy"
                anchors.centerIn: parent
                height: parent.height - 8
                width: height
                running: frame.nextBusy
                visible: frame.nextBusy
            }
        }
    }

    // The busy backdrop of the media pickers: it covers the page and keeps it.
    Rectangle {
        objectName: "busyBackdrop"
        anchors.fill: parent
        visible: frame.busy
        color: Qt.rgba(0, 0, 0, 0.69)
        MouseArea { anchors.fill: parent; hoverEnabled: true }
        BusyIndicator { anchors.centerIn: parent; running: frame.busy }
    }
}
