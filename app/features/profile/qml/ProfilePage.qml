import QtQuick
import Quorvel

// The signed-in member's own profile.
ProfileBody {
    id: root
    objectName: "page:ProfileRoute"
    ps: ProfileState { page: root }
}
