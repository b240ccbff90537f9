import QtQuick
import QtQuick.Controls
import Quorvel

// A titled card of channels or people: loading, "nothing found", or the
// rows; a tap on a row says which.
SectionCard {
    id: card

    property var list: ({ state: "loading" })
    property string emptyText: ""
    signal rowTapped(string rowId)

    BusyIndicator { visible: card.list.state === "loading"; running: visible; height: 32; width: 32 }
    Text {
        objectName: "nothingFound"
        visible: card.list.state === "empty"
        text: card.emptyText
        color: card.theme ? card.theme.onSurfaceVariant : "#40484C"
        font.pixelSize: 14
    }
    Repeater {
        model: card.list.state === "loaded" ? card.list.rows : []
        ReportPersonRow {
            required property var modelData
            objectName: "row:" + modelData.name
            theme: card.theme
            border.width: 0
            height: 56
            person: ({ id: modelData.id, name: modelData.name, pictureId: modelData.pictureId, date: modelData.subtitle })
            onTapped: (id) => card.rowTapped(id)
        }
    }
}
