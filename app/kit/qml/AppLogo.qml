import QtQuick
import Quorvel

// The application's logo, fitted inside its box and centred.
Image {
    source: "file:" + Kit.assetsPath + "/vectors/logo.svg"
    fillMode: Image.PreserveAspectFit
    sourceSize.width: width
    sourceSize.height: height
}
