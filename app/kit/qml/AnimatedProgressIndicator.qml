import QtQuick
import QtQuick.Controls

// A linear progress bar that glides to each new value in 300 ms; a null or 0
// value shows the moving, indeterminate bar.
ProgressBar {
    id: bar
    property var progress: null
    readonly property bool unknown: progress === null || progress === undefined || progress === 0
    indeterminate: unknown
    value: unknown ? 0 : progress
    Behavior on value {
        // Ease-in-out: cubic (0.42, 0.0, 0.58, 1.0).
        NumberAnimation {
            duration: 300
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
        }
    }
}
