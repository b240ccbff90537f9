import QtQuick
import QtQuick.Controls
import Quorvel

// The delete tab: the way to ask for the account's deletion, or, once asked,
// that a deletion is scheduled and where to read more.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ProfileDeleteState { id: ps; page: root }
    objectName: "profile_edit_delete_page"
    showAppBar: false

    SectionCard {
        objectName: "deleteIntroCard"
        visible: !ps.scheduled
        theme: root.theme
        title: ps.label("13_delete_account_account_delete_pageTitle")
        text: ps.label("13_delete_account_account_delete_helpText")
        Button {
            objectName: "deleteAccountButton"
            focusPolicy: Qt.NoFocus
            text: "\uD83D\uDDD1  " + ps.label("13_delete_account_account_delete_buttonText")
            palette.button: root.errorColor
            palette.buttonText: "white"
            onClicked: ps.openInform()
        }
    }
    SectionCard {
        objectName: "deletionScheduledCard"
        visible: ps.scheduled
        theme: root.theme
        Text {
            width: parent.width
            text: ps.label("13_3_confirm_delete_account_account_deletionScheduled_pageTitle")
            wrapMode: Text.WordWrap
            color: root.errorColor
            font.pixelSize: 18
            font.weight: Font.Medium
        }
        Text {
            width: parent.width
            text: ps.label("13_3_confirm_delete_account_account_deletionScheduled_helpText")
            wrapMode: Text.WordWrap
            color: root.textColor
            font.pixelSize: 15
        }
        Text {
            width: parent.width
            text: ps.label("13_3_confirm_delete_account_account_deleteMoreInfo_fieldTitle")
            color: root.textColor
            font.pixelSize: 16
            font.weight: Font.Medium
        }
        LinkSentence {
            objectName: "faqSentence"
            runs: ps.sentenceRuns("13_3_confirm_delete_account_account_readFAQ_helpText", false)
            color: root.textColor
            linkColor: root.primaryColor
            onLinkActivated: (target) => ps.openLink(target)
        }
        LinkSentence {
            objectName: "privacySentence"
            runs: ps.sentenceRuns("13_3_confirm_delete_account_account_readPrivactyPolicy_helpText", true)
            color: root.textColor
            linkColor: root.primaryColor
            onLinkActivated: (target) => ps.openLink(target)
        }
    }
}
