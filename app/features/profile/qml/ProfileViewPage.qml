import QtQuick
import Quorvel

// Another member's profile (ProfileViewRoute with userId).
ProfileBody {
    id: root
    objectName: "page:ProfileViewRoute"
    ps: ProfileState { page: root }
}
