import QtQuick
import QtQuick.Controls

// The banner's bar: indeterminate while no fraction is known (none or 0),
// else the fraction, animated from the value shown last in 300 ms.
ProgressBar {
    id: bar

    // The fraction, or a negative number for none.
    property real fraction: -1

    objectName: "uploadProgressBar"
    indeterminate: bar.fraction <= 0
    from: 0
    to: 1
    value: bar.fraction > 0 ? bar.fraction : 0
    Behavior on value {
        NumberAnimation { duration: 300; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
    }
}
