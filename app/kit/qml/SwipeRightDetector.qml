import QtQuick
import Quorvel

// Reports a swipe to the right over its content that starts while the media
// pager shows its first page; the pager and the page still receive every
// pointer event. With `disabled` the content is shown without detection.
SwipeRightArea {
    id: detector

    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }
}
