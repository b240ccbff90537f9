import QtQuick

// The frame around dialogs, sheets and some pages: the Escape key alone (no
// Control, Shift, Alt or Meta; Num Lock ignored), repeats included, asks it to
// close. With autofocus the frame takes the keyboard focus as soon as it is
// shown, so that Escape reaches it without a click first, and gives it back
// when it goes: to the item that held it before, or when that one is hidden
// by now, to its nearest shown ancestor (the page below, mostly), so that
// Escape goes on reaching the page.
FocusScope {
    id: frame

    default property alias content: holder.data
    property bool autofocus: true

    signal closeRequested()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    // The item that held the keyboard focus before the frame took it.
    property Item focusBefore: null

    function giveFocusBack() {
        let to = frame.focusBefore
        frame.focusBefore = null
        if (!to)
            return
        const window = to.Window.window
        if (!window)
            return
        // Only while the focus is still the frame's, or nobody's.
        const now = window.activeFocusItem
        if (now !== null && now !== window.contentItem && !frame.activeFocus)
            return
        while (to && !to.visible)
            to = to.parent
        if (to && to !== window.contentItem)
            to.forceActiveFocus()
    }

    Component.onCompleted: {
        if (!autofocus)
            return
        frame.focusBefore = frame.Window.activeFocusItem
        frame.forceActiveFocus()
    }
    Component.onDestruction: frame.giveFocusBack()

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
