import QtQuick
import QtQuick.Controls

// One group field of a channel code: only the code alphabet (either case) and
// the hyphen get through; the state normalises what was typed and the field
// shows its group back with the cursor at the end.
TextField {
    id: field

    property string group
    signal edited(string text)

    horizontalAlignment: TextInput.AlignHCenter
    font.pixelSize: 20
    font.letterSpacing: 4
    placeholderText: "AB23"
    inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
    validator: RegularExpressionValidator { regularExpression: /[A-Ha-hJ-Nj-nP-Zp-z2-9\-]*/ }
    text: field.group
    onGroupChanged: if (field.text !== field.group) { field.text = field.group; field.cursorPosition = field.text.length }
    onTextEdited: {
        field.edited(field.text)
        if (field.text !== field.group) {
            field.text = field.group
            field.cursorPosition = field.text.length
        }
    }
}
