import QtQuick
import QtQuick.Controls
import Quorvel

// Compose, step 1: may the member post at all, then the sharing and image
// consent.
Item {
    id: root

    property string routeName
    property AppTheme theme
    readonly property var texts: vm.texts

    objectName: "page:PostCreateStep1Route"

    PostCreateStep1State { id: vm; page: root }

    // Waiting for the answer, and the network error with its retry button.
    Rectangle {
        anchors.fill: parent
        visible: vm.permission !== "allowed"
        color: root.theme ? root.theme.pageBackground : "#D5E4EB"
        focus: visible
        Keys.onEscapePressed: vm.back()
        BusyIndicator {
            objectName: "permissionProgress"
            anchors.centerIn: parent
            running: vm.permission === "loading"
            visible: running
        }
        Column {
            objectName: "permissionError"
            anchors.centerIn: parent
            visible: vm.permission === "error"
            spacing: 16
            Text { color: palette.windowText; anchors.horizontalCenter: parent.horizontalCenter; text: "\u26A0"; font.pixelSize: 40 }
            Text {
                width: Math.min(root.width - 32, 400)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.texts["3_1_error_network_helptext"]
                color: root.theme ? root.theme.onSurface : "black"
            }
            Button {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\u21BB " + root.texts["4_1_common_labels_and_buttons_common_retry_buttonText"]
                onClicked: vm.retry()
            }
        }
    }

    PostCreateStepFrame {
        anchors.fill: parent
        visible: vm.permission === "allowed"
        focus: visible
        pageState: vm
        theme: root.theme
        stepLabel: root.texts["4_1_common_labels_and_buttons_common_step1_3"]
        nextLabel: root.texts["4_1_common_labels_and_buttons_common_next_buttonText"]
        nextEnabled: vm.consentComplete
        onPreviousPressed: vm.back()
        onNextPressed: vm.next()

        Column {
            width: parent.width
            spacing: 8
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.texts["5_0_share_and_edit_posts_consent_title"]
                font.pixelSize: 22
                color: root.theme ? root.theme.onSurface : "black"
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.texts["5_0_share_and_edit_posts_consent_statement"]
                font.pixelSize: 14
                color: root.theme ? root.theme.onSurfaceVariant : "#40484C"
            }
            Repeater {
                model: [
                    { value: "SHARING_YES", label: "4_1_common_labels_and_buttons_common_yes_label", description: "5_0_share_and_edit_posts_consent_yes_noChange_description" },
                    { value: "SHARING_YES_CHANGED", label: "4_1_common_labels_and_buttons_common_yes_label", description: "5_0_share_and_edit_posts_consent_yes_change_description" },
                    { value: "SHARING_NO", label: "4_1_common_labels_and_buttons_common_no_label", description: "5_0_share_and_edit_posts_consent_no_description" }
                ]
                delegate: ConsentChoice {
                    required property var modelData
                    objectName: "sharing:" + modelData.value
                    theme: root.theme
                    label: root.texts[modelData.label]
                    description: root.texts[modelData.description]
                    checked: vm.sharing === modelData.value
                    onChosen: vm.chooseSharing(modelData.value)
                }
            }
            Text {
                width: parent.width
                visible: vm.imagesAsked
                topPadding: 12
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.texts["5_0_share_and_edit_posts_consent_includeImages_description"]
                font.pixelSize: 16
                color: root.theme ? root.theme.onSurface : "black"
            }
            Repeater {
                model: vm.imagesAsked ? [
                    { value: "IMAGES_YES", label: "4_1_common_labels_and_buttons_common_yes_label", description: "5_0_share_and_edit_posts_consent_includeImages_yes_description" },
                    { value: "IMAGES_YES_BLUR", label: "4_1_common_labels_and_buttons_common_yes_label", description: "5_0_share_and_edit_posts_consent_includeImages_yesBlur_description" },
                    { value: "IMAGES_NO", label: "4_1_common_labels_and_buttons_common_no_label", description: "5_0_share_and_edit_posts_consent_includeImages_no_description" }
                ] : []
                delegate: ConsentChoice {
                    required property var modelData
                    objectName: "images:" + modelData.value
                    theme: root.theme
                    label: root.texts[modelData.label]
                    description: root.texts[modelData.description]
                    checked: vm.images === modelData.value
                    onChosen: vm.chooseImages(modelData.value)
                }
            }
        }
    }
}
