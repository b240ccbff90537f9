import QtQuick

// The frame around dialogs, sheets and some pages: the Escape key alone (no
// Control, Shift, Alt or Meta; Num Lock ignored), repeats included, asks it to
// close. With autofocus the frame takes the keyboard focus as soon as it is
// shown, so that Escape reaches it without a click first.
FocusScope {
    id: frame

    default property alias content: holder.data
    property bool autofocus: true

    signal closeRequested()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Component.onCompleted: if (autofocus) frame.forceActiveFocus()

    Keys.onPressed: (event) => {
        const modifiers = event.modifiers & ~Qt.KeypadModifier
        if (event.key === Qt.Key_Escape && modifiers === Qt.NoModifier) {
            event.accepted = true
            frame.closeRequested()
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
