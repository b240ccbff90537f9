import QtQuick
import QtQuick.Controls
import Quorvel

// Registration step 4: the location, then finishing the registration.
RegisterStepFrame {
    id: root

    property string routeName
    pageState: RegisterStep4State { id: state; page: root }
    stepKey: "4_1_common_labels_and_buttons_common_step4_4"
    forwardText: state.texts["4_1_common_labels_and_buttons_common_finished_buttonText"] || ""
    onForward: state.finish()

    objectName: "page:RegisterStep4Route"

    Image {
        objectName: "locationPicture"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 150; height: 150
        source: "file:" + Kit.assetsPath + "/images/registerStep/location.svg"
        sourceSize: Qt.size(150, 150)
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 24
        text: state.texts["12_6_set_location_register_location_pageTitle"] || ""
        color: root.theme ? root.theme.onSurface : "black"
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 16
        text: state.texts["12_6_set_location_register_location_helpText"] || ""
        color: root.theme ? root.theme.onSurfaceVariant : "#45464f"
    }
    TextField {
        id: searchField
        objectName: "locationField"
        width: parent.width
        leftPadding: 36
        rightPadding: state.hasLocation ? 44 : 12
        placeholderText: state.texts["12_7_skip_location_register_enterLocation_label"] || ""
        text: state.searchText
        onTextEdited: state.searchText = text
        Text {
            color: palette.windowText
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            text: "\u2315"
            font.pixelSize: 18
        }
        ToolButton {
            objectName: "clearLocationButton"
            visible: state.hasLocation
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: "\u2297"
            onClicked: state.clearLocation()
        }
    }
    ListView {
        id: suggestionList
        objectName: "suggestions"
        visible: state.suggestionsOpen && count > 0
        width: parent.width
        height: Math.min(contentHeight, 240)
        clip: true
        model: state.suggestions
        delegate: ItemDelegate {
            required property var modelData
            required property int index
            objectName: "suggestion:" + index
            width: suggestionList.width
            text: modelData.address
            enabled: !modelData.nothingFound
            // Inside the delegate, `state` would name its own state property.
            onClicked: root.pageState.chooseSuggestion(index)
        }
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 14
        text: state.texts["12_6_set_location_register_neverTell_helptText"] || ""
        color: root.theme ? root.theme.onSurfaceVariant : "#45464f"
    }
}
