import QtQuick
import QtQuick.Controls
import Quorvel

// Registration step 1: consent to the use of religious affiliation.
RegisterStepFrame {
    id: root

    property string routeName
    pageState: RegisterStep1State { id: state; page: root }
    stepKey: "4_1_common_labels_and_buttons_common_step1_4"
    showPrevious: false

    objectName: "page:RegisterStep1Route"

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 24
        text: state.texts["12_1_agree_to_religious_affiliation_register_religiousAffiliation_pageTitle"] || ""
        color: root.theme ? root.theme.onSurface : "black"
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 16
        text: state.texts["12_1_agree_to_religious_affiliation_register_religiousAffiliation_helpText"] || ""
        color: root.theme ? root.theme.onSurfaceVariant : "#45464f"
    }

    extraBottom: [
        PrimaryButton {
            objectName: "consentButton"
            width: Math.min(320, root.width - 32)
            theme: root.theme
            leading: "\u2713"
            text: state.texts["12_1_agree_to_religious_affiliation_register_religiousAffiliationConsent_label"] || ""
            onClicked: state.consent()
        },
        Button {
            objectName: "noConsentButton"
            width: Math.min(320, root.width - 32)
            flat: true
            palette.buttonText: root.theme ? root.theme.error : "#ba1a1a"
            text: state.texts["12_1_agree_to_religious_affiliation_register_religiousAffiliationNoConsent_label"] || ""
            onClicked: state.refuse()
        }
    ]
}
