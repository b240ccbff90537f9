import QtQuick
import QtQuick.Controls
import Quorvel

// Compose, step 3: the channel, from the recent ones or by search, and
// Finished.
Item {
    id: root

    property string routeName
    property AppTheme theme
    readonly property var texts: vm.texts

    objectName: "page:PostCreateStep3Route"

    PostCreateStep3State { id: vm; page: root }

    PostCreateStepFrame {
        anchors.fill: parent
        focus: true
        pageState: vm
        theme: root.theme
        stepLabel: root.texts["4_1_common_labels_and_buttons_common_step3_3"]
        nextLabel: root.texts["4_1_common_labels_and_buttons_common_finished_buttonText"]
        nextTrailing: "\u2713"
        nextEnabled: vm.canFinish
        nextBusy: vm.finishing
        onPreviousPressed: vm.goBack()
        onNextPressed: vm.finish()

        Column {
            width: parent.width
            spacing: 12
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.texts["5_1_select_channel_compose_post_share_selectChannel_pageTitle"]
                font.pixelSize: 22
                color: root.theme ? root.theme.onSurface : "black"
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.texts["5_1_select_channel_compose_post_share_selectChannel_helpText"]
                color: root.theme ? root.theme.onSurfaceVariant : "#40484C"
            }
            TextField {
                objectName: "searchField"
                width: parent.width
                placeholderText: "\uD83D\uDD0D " + root.texts["4_1_common_labels_and_buttons_common_searchHint_label"]
                Component.onCompleted: text = vm.query
                onTextEdited: vm.setQuery(text)
            }
            Text {
                objectName: "noResults"
                visible: vm.listKind === "none"
                text: root.texts["7_1_channels_page_search_channel_searchResults_none"]
                color: root.theme ? root.theme.onSurfaceVariant : "#40484C"
            }
            Text {
                objectName: "recentHeading"
                visible: vm.listKind === "recent"
                text: root.texts["4_1_common_labels_and_buttons_common_recentlyVisited_label"]
                font.bold: true
                color: root.theme ? root.theme.onSurface : "black"
            }
            Repeater {
                model: vm.listKind === "recent" || vm.listKind === "results" ? vm.channels : []
                delegate: Column {
                    id: row
                    required property var modelData
                    required property int index
                    width: parent.width
                    Item {
                        objectName: "channel:" + row.modelData.name
                        width: parent.width
                        height: 56
                        RadioButton {
                            id: radio
                            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                            checked: row.modelData.selected
                            onClicked: vm.choose(row.index)
                        }
                        Column {
                            anchors { left: radio.right; leftMargin: 8; right: parent.right; verticalCenter: parent.verticalCenter }
                            Text { width: parent.width; text: row.modelData.name; elide: Text.ElideRight; font.pixelSize: 16; color: root.theme ? root.theme.onSurface : "black" }
                            Text { text: row.modelData.memberCount + " \uD83D\uDC65"; font.pixelSize: 12; color: root.theme ? root.theme.onSurfaceVariant : "#40484C" }
                        }
                        MouseArea { anchors.fill: parent; onClicked: vm.choose(row.index) }
                    }
                    Rectangle { width: parent.width; height: 1; color: root.theme ? root.theme.outline : "#C0C8CC" }
                }
            }
        }
    }
}
