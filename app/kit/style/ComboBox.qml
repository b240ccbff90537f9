import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Quorvel

// The application's drop-down: an outlined box like the text field with an
// arrow, and a list of the choices on the surface colour.
T.ComboBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    leftPadding: 12
    rightPadding: 12 + (indicator ? indicator.width + spacing : 0)
    spacing: 8
    font.family: ControlStyle.fontFamily
    font.pixelSize: TypeScale.bodyLarge.size

    delegate: T.ItemDelegate {
        id: choice
        required property int index
        required property var model
        width: ListView.view.width
        implicitHeight: 40
        padding: 12
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
        text: model[control.textRole] !== undefined ? model[control.textRole] : model.modelData
        font: control.font
        contentItem: Text {
            text: choice.text
            font: choice.font
            color: choice.enabled ? ControlStyle.onSurface : ControlStyle.disabledText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: choice.highlighted || choice.down ? ControlStyle.tonal : "transparent"
        }
    }

    indicator: Text {
        x: control.mirrored ? control.leftPadding : control.width - width - 12
        y: control.topPadding + (control.availableHeight - height) / 2
        text: "\u25BE"
        font.pixelSize: 16
        color: control.enabled ? ControlStyle.onSurfaceVariant : ControlStyle.disabledText
    }

    contentItem: T.TextField {
        leftPadding: 0
        rightPadding: 0
        text: control.editable ? control.editText : control.displayText
        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        inputMethodHints: control.inputMethodHints
        validator: control.validator
        selectByMouse: control.selectTextByMouse
        font: control.font
        color: control.enabled ? ControlStyle.onSurface : ControlStyle.disabledText
        selectionColor: ControlStyle.primary
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 140
        implicitHeight: 40
        radius: 4
        color: ControlStyle.surface
        border.width: control.visualFocus || control.down ? 2 : 1
        border.color: !control.enabled ? ControlStyle.disabledText
                      : control.visualFocus || control.down ? ControlStyle.textButton
                      : ControlStyle.outline
    }

    popup: T.Popup {
        y: control.height
        width: control.width
        height: Math.min(contentItem.implicitHeight, control.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        padding: 0

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
        }

        background: Rectangle {
            radius: 4
            color: ControlStyle.surface
            border.width: 1
            border.color: ControlStyle.outline
        }
    }
}
