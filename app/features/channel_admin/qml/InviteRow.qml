import QtQuick
import QtQuick.Controls
import Quorvel

// A person who could be invited: the invite button, or what stands in its way.
PersonRow {
    id: row
    property var labels: ({ invite: "Invite", member: "Member", sent: "Invite sent" })
    signal invite()

    objectName: "inviteRow:" + (person.fullName ?? "")
    trailing: [
        Button {
            focusPolicy: Qt.NoFocus
            objectName: "inviteButton"
            visible: !row.person.isMember && !row.person.isSent
            text: row.labels.invite
            onClicked: row.invite()
        },
        Text {
            objectName: "memberLabel"
            visible: row.person.isMember === true
            text: row.labels.member
            color: row.theme ? row.theme.onSurfaceVariant : "#40484C"
        },
        Text {
            objectName: "sentLabel"
            visible: row.person.isSent === true
            text: row.labels.sent
            color: row.theme ? row.theme.primary : "#00677F"
        }
    ]
}
