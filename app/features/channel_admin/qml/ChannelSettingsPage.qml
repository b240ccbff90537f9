import QtQuick
import QtQuick.Controls
import Quorvel

// The Settings tab: deleting the channel, and its four access settings, each
// saved the moment an option is picked.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelSettingsState { id: ps; page: root }
    objectName: "page:ChannelSettingsRoute"
    showAppBar: false

    readonly property var sections: [
        { key: "privacy", name: "Privacy", divider: true, options: [
            { value: "public", title: "Public Channel", text: "Anyone can see who's in the channel and what they post." },
            { value: "private", title: "Private Channel", text: "Only approved members can see and make posts." } ] },
        { key: "posterType", name: "Who can post?", divider: true, options: [
            { value: "admins", title: "Admins only", text: "Only channel admins" },
            { value: "all", title: "All participants", text: "Anybody who can see this channel" } ] },
        { key: "visibility", name: "Visibility", divider: true, options: [
            { value: "visible", title: "Visible", text: "Anyone can find this channel" },
            { value: "hidden", title: "Hidden", text: "Only members can find this group" } ] },
        { key: "commenterType", name: "Comments", divider: false, options: [
            { value: "admins", title: "Admins only", text: "Only channel admins" },
            { value: "all", title: "All participants", text: "Anybody who can see this channel" } ] }
    ]

    function selected(key) {
        return key === "privacy" ? ps.privacy : key === "posterType" ? ps.posterType
             : key === "visibility" ? ps.visibility : ps.commenterType
    }

    SectionCard {
        theme: root.theme
        title: "Delete this channel"
        text: "Deleting this channel will delete..."
        Button {
            focusPolicy: Qt.NoFocus
            id: deleteButton
            objectName: "deleteButton"
            text: "\uD83D\uDDD1  " + ps.label("Delete channel")
            palette.button: root.errorColor
            palette.buttonText: "white"
            onClicked: ps.deleteChannel()
        }
    }

    SectionCard {
        objectName: "settingsCard"
        theme: root.theme
        title: "Settings"

        Repeater {
            model: root.sections
            Column {
                id: section
                required property var modelData
                readonly property bool dimmed: modelData.key === "visibility" && !ps.visibilityEnabled
                objectName: "section:" + modelData.key
                width: parent.width
                spacing: 4
                Text { text: section.modelData.name; color: root.textColor; font.pixelSize: 15; font.weight: Font.Medium }
                Repeater {
                    model: section.modelData.options
                    SettingOption {
                        required property var modelData
                        objectName: "option:" + section.modelData.key + ":" + modelData.value
                        theme: root.theme
                        title: modelData.title
                        explanation: modelData.text
                        checked: root.selected(section.modelData.key) === modelData.value
                        dimmed: section.dimmed
                        onPicked: ps.pick(section.modelData.key, modelData.value)
                    }
                }
                Rectangle {
                    visible: section.modelData.divider
                    width: parent.width
                    height: 1
                    color: Qt.rgba(root.outlineColor.r, root.outlineColor.g, root.outlineColor.b, 0.3)
                }
            }
        }
    }
}
