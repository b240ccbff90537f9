import QtQuick
import QtQuick.Controls
import Quorvel

// The language list in a sheet at the bottom of the window.
Popup {
    id: sheet

    property QtObject localization
    property AppTheme theme
    property var labelOf: function(key) { return key }

    readonly property var languages: [
        { tag: "en-US", key: "16_1_languages_americanEnglish_label" },
        { tag: "bn-IN", key: "16_1_languages_bangla_label" },
        { tag: "en-GB", key: "16_1_languages_britishEnglish_label" },
        { tag: "fr", key: "16_1_languages_french_label" },
        { tag: "de", key: "16_1_languages_german_label" },
        { tag: "hi-IN", key: "16_1_languages_hindi_label" },
        { tag: "pt", key: "16_1_languages_Portuguese_label" },
        { tag: "es-PE", key: "16_1_languages_spanish_label" },
        { tag: "tr-TR", key: "16_1_languages_Turkish_label" },
        { tag: "th", key: "16_1_languages_thai_label" }
    ]

    modal: true
    padding: 0
    width: sheet.parent ? Math.min(sheet.parent.width, 640) : 400
    height: Math.min(list.contentHeight + 24, sheet.parent ? sheet.parent.height * 0.8 : 500)
    x: sheet.parent ? (sheet.parent.width - width) / 2 : 0
    y: sheet.parent ? sheet.parent.height - height : 0

    background: Rectangle {
        radius: 16
        color: sheet.theme ? sheet.theme.surface : "#F8FAFB"
    }

    contentItem: ListView {
        id: list
        clip: true
        topMargin: 12
        model: sheet.languages
        delegate: ItemDelegate {
            required property var modelData
            objectName: "language:" + modelData.tag
            width: list.width
            text: sheet.labelOf(modelData.key)
            highlighted: sheet.localization !== null && sheet.localization.locale === modelData.tag
            onClicked: {
                if (sheet.localization)
                    sheet.localization.setLocale(modelData.tag)
                sheet.close()
            }
        }
    }
}
