import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The snack bar of a SnackBarHost, over the whole host: the current message
// of its controller with its spinner and buttons.
Item {
    id: host

    required property SnackBarController controller
    required property KitColors colors

    Rectangle {
        id: bar
        objectName: "snackBar"
        visible: host.controller.showing
        width: host.controller.width
        height: Math.max(48, row.implicitHeight + 12)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        radius: 8
        clip: true
        color: {
            switch (host.controller.palette) {
            case "error": return host.colors.error
            case "snackBarTheme": return host.colors.snackBarBackground
            case "standardRed": return host.colors.standardRed
            default: return host.colors.primary
            }
        }
        readonly property color textColor: {
            switch (host.controller.palette) {
            case "primary": return host.colors.textOnPrimary
            case "error": return host.colors.textOnError
            case "snackBarTheme": return host.colors.snackBarText
            default: return "white"
            }
        }

        // A swipe sideways dismisses it.
        DragHandler {
            id: swipe
            target: null
            xAxis.enabled: true
            yAxis.enabled: false
            onActiveChanged: {
                if (!active && Math.abs(centroid.position.x - centroid.pressPosition.x) > bar.width / 3)
                    host.controller.hideCurrent()
            }
        }

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 0

            StyledText {
                id: messageText
                objectName: "snackBarMessage"
                textStyle: TypeScale.bodyMedium
                Layout.fillWidth: true
                // The space kept free at the end of the message holds the
                // close or error button, drawn over it.
                Layout.rightMargin: host.controller.kind === "progress"
                                    ? host.controller.messageEndPadding
                                    : Math.max(0, host.controller.messageEndPadding - ((errorButton.visible || closeButton.visible) ? 40 : 0))
                text: host.controller.message
                color: bar.textColor
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }

            StyledText {
                objectName: "snackBarPercent"
                textStyle: TypeScale.bodySmall
                visible: host.controller.kind === "progress" && host.controller.percentText !== ""
                text: host.controller.percentText
                color: "white"
                Layout.rightMargin: 8
            }

            Item {
                objectName: "snackBarSpinnerBox"
                visible: host.controller.kind === "progress"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                ProgressRing {
                    objectName: "snackBarSpinner"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    strokeWidth: 2
                    color: "white"
                    value: host.controller.progress
                }
            }

            Button {
                id: errorButton
                objectName: "snackBarErrorButton"
                visible: host.controller.kind === "error"
                flat: true
                padding: 0
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                contentItem: StyledText {
                    textStyle: TypeScale.labelLarge
                    text: host.controller.actionLabel
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Item {}
                onClicked: host.controller.triggerAction()
            }

            Button {
                id: actionButton
                objectName: "snackBarAction"
                visible: host.controller.showsAction && host.controller.kind !== "error"
                flat: true
                contentItem: StyledText {
                    textStyle: TypeScale.labelLarge
                    text: host.controller.actionLabel
                    color: host.controller.palette === "error" ? host.colors.textOnError : host.colors.snackBarAction
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    weight: Font.Medium
                }
                background: Item {}
                onClicked: host.controller.triggerAction()
            }

            Button {
                id: closeButton
                objectName: "snackBarClose"
                visible: host.controller.hasCloseButton
                padding: 0
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                contentItem: KitIcon {
                    name: "close"
                    size: 18
                    color: bar.textColor
                }
                background: Item {}
                onClicked: host.controller.hideCurrent()
            }
        }
    }
}
