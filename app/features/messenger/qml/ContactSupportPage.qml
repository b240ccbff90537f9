import QtQuick
import QtQuick.Controls
import Quorvel

// Where a member turns for help: the FAQ on the web site, or a conversation
// with the support team.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ContactSupportState { id: ps; page: root }
    objectName: "page:ContactSupportRoute"
    title: ps.label("15_1_contact_support_pageTitle")

    SectionCard {
        theme: root.theme
        Text {
            width: parent.width
            text: ps.label("15_1_contact_support_first_helpText")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: root.textColor
            font.pixelSize: 15
        }
        Text {
            width: parent.width
            text: ps.label("15_1_contact_support_second_helpText")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: root.textColor
            font.pixelSize: 15
        }
        PrimaryButton {
            objectName: "openFaqButton"
            focusPolicy: Qt.NoFocus
            width: parent.width
            theme: root.theme
            leading: "\u24d8"
            text: ps.label("15_1_contact_support_openFAQ_buttonText")
            onClicked: ps.openFaq()
        }
        PrimaryButton {
            objectName: "chatWithSupportButton"
            focusPolicy: Qt.NoFocus
            width: parent.width
            theme: root.theme
            text: ps.label("15_1_contact_support_chatWithSupport_buttonText")
            onClicked: ps.chatWithSupport()
        }
    }
}
