import QtQuick
import Quorvel

// The common column of the status pages, centred: flexible space (topWeight),
// the logo, one spacing unit, the title, one spacing unit, the help text, then
// flexible space (middleWeight), optionally one spacing unit, the picture, the
// extra views and flexible space (bottomWeight).
Item {
    id: scaffold

    property AppTheme theme
    property string title
    property string helpText
    property url imageSource
    property real imageWidth: 0
    property real imageHeight: 0
    property real topWeight: 1
    property real middleWeight: 0
    property real bottomWeight: 0
    property bool unitBeforeImage: true
    property real spacingUnit: 60
    property bool centreTitle: true
    // Views placed under the picture (the update button).
    default property alias extra: extraColumn.data
    // A view shown in place of the plain help text (the text with a link).
    property Component helpDelegate: null

    readonly property real fixedHeight: logo.height + 2 * scaffold.spacingUnit + titleText.height + help.height
                                        + (scaffold.unitBeforeImage ? scaffold.spacingUnit : 0)
                                        + picture.height + extraColumn.height
    readonly property real free: Math.max(0, scaffold.height - scaffold.fixedHeight)
    readonly property real weights: Math.max(0.0001, scaffold.topWeight + scaffold.middleWeight + scaffold.bottomWeight)

    Column {
        id: column
        width: parent.width

        Item { objectName: "statusTopSpace"; width: 1; height: scaffold.free * scaffold.topWeight / scaffold.weights }
        Image {
            id: logo
            objectName: "statusLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 112
            height: 36
            fillMode: Image.PreserveAspectFit
            source: "file:" + Kit.assetsPath + "/images/errors/logo.png"
        }
        Item { objectName: "statusUnit"; width: 1; height: scaffold.spacingUnit }
        StyledText {
            id: titleText
            objectName: "statusTitle"
            textStyle: TypeScale.headlineMedium
            width: parent.width
            horizontalAlignment: scaffold.centreTitle ? Text.AlignHCenter : Text.AlignLeft
            wrapMode: Text.WordWrap
            text: scaffold.title
            color: scaffold.theme ? scaffold.theme.primary : "#00677F"
        }
        Item { width: 1; height: scaffold.spacingUnit }
        Loader {
            id: help
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(300, column.width)
            sourceComponent: scaffold.helpDelegate ? scaffold.helpDelegate : plainHelp
        }
        Item { width: 1; height: scaffold.free * scaffold.middleWeight / scaffold.weights }
        Item { width: 1; height: scaffold.unitBeforeImage ? scaffold.spacingUnit : 0 }
        Image {
            id: picture
            objectName: "statusPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            width: scaffold.imageWidth
            height: scaffold.imageHeight
            fillMode: Image.PreserveAspectFit
            source: scaffold.imageSource
        }
        Column {
            id: extraColumn
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }

    Component {
        id: plainHelp
        StyledText {
            objectName: "statusHelpText"
            textStyle: TypeScale.bodyLarge
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: scaffold.helpText
            color: scaffold.theme ? scaffold.theme.onSurface : "#191C1D"
        }
    }
}
