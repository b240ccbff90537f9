import QtQuick
import Quorvel

ChannelTextEditor {
    objectName: "page:ChannelEditInfoNameRoute"
    title: "Channel name"
    field: "name"
    explanation: "The channel name is how the channel is identified on Quorvel and it's what people see when they view the channel page."
}
