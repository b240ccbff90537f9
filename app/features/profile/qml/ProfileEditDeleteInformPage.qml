import QtQuick
import QtQuick.Controls
import Quorvel

// Before asking for the account's deletion: what goes with it, then a
// destructive confirmation.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ProfileDeleteState { id: ps; page: root }
    objectName: "page:ProfileEditDeleteInformRoute"
    title: ps.label("13_1_confirm_delete_account_account_deleteConfirm_pageTitle")

    SectionCard {
        theme: root.theme
        text: ps.label("13_1_confirm_delete_account_account_deleteConfirm_helpText")
        Repeater {
            model: ["13_1_confirm_delete_account_account_deleteAccountInfo_helpText",
                    "13_1_confirm_delete_account_account_deletePosts_helpText",
                    "13_1_confirm_delete_account_account_deleteMessages_helpText",
                    "13_1_confirm_delete_account_account_deletePhotos_helpText",
                    "13_1_confirm_delete_account_account_deleteComments_helpText"]
            Text {
                required property string modelData
                width: parent.width
                text: " \u2022 " + ps.label(modelData)
                wrapMode: Text.WordWrap
                color: root.textColor
                font.pixelSize: 15
            }
        }
        Button {
            objectName: "confirmDeleteButton"
            focusPolicy: Qt.NoFocus
            text: "\u2713  " + ps.label("13_1_confirm_delete_account_account_deleteConfirm_label")
            palette.button: root.errorColor
            palette.buttonText: "white"
            onClicked: ps.confirmDeletion()
        }
        Button {
            objectName: "denyDeleteButton"
            focusPolicy: Qt.NoFocus
            text: "\u2715  " + ps.label("13_1_confirm_delete_account_account_deleteDeny_label")
            onClicked: ps.goBack()
        }
    }
}
