import QtQuick
import Quorvel

ChannelTextEditor {
    objectName: "page:ChannelEditInfoAboutRoute"
    title: "About the channel"
    field: "description"
    explanation: "About the channel is your opportunity to introduce the channel to the rest of the Quorvel community. Use this space to share a bit about the purpose of the channel, or what makes it unique."
}
