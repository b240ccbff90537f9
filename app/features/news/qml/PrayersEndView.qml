import QtQuick
import QtQuick.Controls
import Quorvel

// After the last prayer request, or when there is none: a praying-hands
// icon, a title and text, and a button that closes the queue.
Item {
    id: end

    property bool empty: false
    property KitColors colors: KitColors {}
    property var texts: ({})

    signal closeRequested()

    objectName: "prayersEndView"

    PrayerCover { anchors.fill: parent; colors: end.colors }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 764)
        spacing: 16
        PostIcon { anchors.horizontalCenter: parent.horizontalCenter; glyph: "hands-praying"; size: 48; color: end.colors.primary }
        StyledText {
            objectName: "prayersEndTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textStyle: TypeScale.headlineSmall
            color: "white"
            text: end.texts[end.empty ? "supporter_prayers_empty_title" : "supporter_prayers_end_title"] ?? ""
        }
        StyledText {
            objectName: "prayersEndText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textStyle: TypeScale.bodyLarge
            color: "white"
            text: end.texts[end.empty ? "supporter_prayers_empty_helpText" : "supporter_prayers_end_helpText"] ?? ""
        }
        Button {
            objectName: "prayersEndClose"
            anchors.horizontalCenter: parent.horizontalCenter
            highlighted: true
            text: end.texts["supporter_prayers_close_label"] ?? ""
            onClicked: end.closeRequested()
        }
    }
}
