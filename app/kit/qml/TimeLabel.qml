import QtQuick
import Quorvel

// When something happened, as a relative label ("3 hours ago") or a short date.
// It is written again when the kit's texts or the language change.
StyledText {
    textStyle: TypeScale.bodySmall
    property date time
    text: {
        Kit.texts
        Kit.localeName
        return Kit.relativeTimeLabel(time)
    }
}
