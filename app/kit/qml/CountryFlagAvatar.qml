import QtQuick
import Quorvel

// The round flag of a country by its ISO code, or a globe when there is none.
Item {
    id: view

    property string code
    property real size: 24
    // Where the round flag pictures are, one "<code>.svg" each.
    property url flagsFolder: Qt.resolvedUrl("file:" + Kit.assetsPath + "/images/flags/")
    property KitColors colors: KitColors {}

    implicitWidth: size
    implicitHeight: size

    Image {
        objectName: "countryFlag"
        visible: view.code !== ""
        anchors.fill: parent
        source: view.code !== "" ? view.flagsFolder + view.code.toLowerCase() + ".svg" : ""
        sourceSize.width: view.size
        sourceSize.height: view.size
        smooth: true
    }

    Rectangle {
        objectName: "countryGlobe"
        visible: view.code === ""
        anchors.fill: parent
        radius: width / 2
        color: view.colors.surfaceContainerHighest
        KitIcon {
            anchors.centerIn: parent
            name: "globe"
            size: view.size * 0.55
            color: view.colors.textOnSurfaceVariant
        }
    }
}
