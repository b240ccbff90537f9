import QtQuick
import Quorvel

// When something happened, as a relative label ("3 hours ago") or a short date.
Text {
    property date time
    text: Kit.relativeTimeLabel(time)
    font.pixelSize: 12
}
