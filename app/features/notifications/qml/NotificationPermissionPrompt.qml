import QtQuick
import QtQuick.Controls
import Quorvel

// The notification-permission prompt, shown in an app bottom sheet: a title,
// a help text, "Allow" and "Skip". Either answer closes the sheet.
Column {
    id: prompt

    // The application's router, through which the answers reach the services.
    property QtObject router
    // The texts of the current locale by key.
    property var texts: ({})
    property KitColors colors: KitColors {}
    // Set by the sheet that shows this content.
    property SheetState sheet

    function tr(key) { const t = prompt.texts[key]; return t === undefined ? key : t }

    objectName: "notificationPermissionPrompt"
    width: parent ? parent.width : 360
    spacing: 12
    topPadding: 24
    bottomPadding: 24

    NotificationPromptState { id: answers; router: prompt.router }

    StyledText {
        width: prompt.width - 48
        x: 24
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textStyle: TypeScale.titleLarge
        color: prompt.colors.textOnSurface
        text: prompt.tr("10_0_view_notifications_notifications_prompt_title")
    }
    StyledText {
        width: prompt.width - 48
        x: 24
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textStyle: TypeScale.bodyMedium
        color: prompt.colors.textOnSurfaceVariant
        text: prompt.tr("10_0_view_notifications_notifications_prompt_helpText")
    }
    Button {
        objectName: "notificationPromptAllow"
        anchors.horizontalCenter: parent.horizontalCenter
        highlighted: true
        text: prompt.tr("4_1_common_labels_and_buttons_common_allow_buttonText")
        // The answer and the permission request go out before the sheet
        // (and this prompt with it) goes; neither is waited for.
        onClicked: {
            answers.allow()
            if (prompt.sheet)
                prompt.sheet.close()
        }
    }
    Button {
        objectName: "notificationPromptSkip"
        anchors.horizontalCenter: parent.horizontalCenter
        flat: true
        text: prompt.tr("4_1_common_labels_and_buttons_common_skip_buttonText")
        onClicked: {
            answers.skip()
            if (prompt.sheet)
                prompt.sheet.close()
        }
    }
}
