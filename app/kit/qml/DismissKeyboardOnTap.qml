import QtQuick

// Shows its content; a tap on it that no control inside takes removes the
// keyboard focus from the focused control (its focus scope keeps the focus),
// which closes the on-screen keyboard.
Item {
    id: area

    default property alias content: holder.data

    function dismissKeyboard() {
        const focused = area.Window.activeFocusItem
        if (focused)
            focused.focus = false
        Qt.inputMethod.hide()
    }

    TapHandler {
        onTapped: area.dismissKeyboard()
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
