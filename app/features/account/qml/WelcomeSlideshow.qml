import QtQuick
import QtQuick.Controls
import Quorvel

// The nine slides that introduce the service, with their dots, a pager that
// swipes, Back and Next (Finished on the last slide, which closes the
// dialog). `hostPage` is the page that shows the dialog.
FocusScope {
    id: show

    property Item hostPage
    property AppTheme theme
    readonly property color primaryColor: show.theme ? show.theme.primary : "#00677F"
    readonly property color textColor: show.theme ? show.theme.onSurface : "#191C1D"
    readonly property color subtleColor: show.theme ? show.theme.onSurfaceVariant : "#40484C"
    readonly property color mutedColor: show.theme ? show.theme.outline : "#C0C8CC"
    readonly property real windowHeight: show.Window.height > 0 ? show.Window.height : show.height
    property alias slideshowState: ps

    // The close button, Escape and Finished.
    signal closeRequested()

    objectName: "welcomeSlideshow"
    focus: true
    Keys.onEscapePressed: show.closeRequested()

    WelcomeSlideshowState { id: ps; page: show.hostPage }

    function moveTo(index, curve) {
        slideAnimation.stop()
        slideAnimation.easing.type = curve
        slideAnimation.to = index * pager.width
        slideAnimation.start()
    }
    function back() {
        if (ps.slideIndex > 0)
            show.moveTo(ps.slideIndex - 1, Easing.InQuad)
    }
    function next() {
        if (ps.slideIndex < ps.lastIndex)
            show.moveTo(ps.slideIndex + 1, Easing.OutQuad)
        else
            show.closeRequested()
    }
    NumberAnimation {
        id: slideAnimation
        target: pager
        property: "contentX"
        duration: 300
    }

    Item {
        id: titleBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        ToolButton {
            objectName: "welcomeDialogClose"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            focusPolicy: Qt.NoFocus
            text: "\u2715"
            font.pixelSize: 20
            onClicked: show.closeRequested()
        }
    }
    Row {
        id: dots
        objectName: "welcomeDots"
        anchors { top: titleBar.bottom; horizontalCenter: parent.horizontalCenter }
        Repeater {
            model: ps.slides.length
            delegate: Item {
                required property int index
                width: 18
                height: 10
                Rectangle {
                    objectName: "welcomeDot:" + index
                    anchors.centerIn: parent
                    width: 10
                    height: 10
                    radius: 5
                    color: index === ps.slideIndex ? show.primaryColor : show.mutedColor
                    Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                }
            }
        }
    }

    ListView {
        id: pager
        objectName: "welcomePager"
        anchors { top: dots.bottom; topMargin: 16; bottom: buttons.top; bottomMargin: 8
                  left: parent.left; right: parent.right }
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: ps.slides
        // The slide mostly in view, during a swipe or an animation.
        readonly property int shownIndex: width > 0 ? Math.max(0, Math.min(count - 1, Math.round(contentX / width))) : 0
        onShownIndexChanged: ps.showSlide(pager.shownIndex)
        delegate: Item {
            id: slide
            required property var modelData
            required property int index
            objectName: "welcomeSlide:" + index
            width: pager.width
            height: pager.height
            Column {
                id: slideHead
                x: 24
                width: parent.width - 48
                spacing: 12
                Row {
                    width: parent.width
                    spacing: 8
                    Text {
                        visible: slide.modelData.icon !== ""
                        text: slide.modelData.icon
                        color: show.primaryColor
                        font.pixelSize: 28
                    }
                    Text {
                        objectName: "welcomeTitle"
                        width: parent.width - 40
                        wrapMode: Text.WordWrap
                        text: slide.modelData.title
                        color: show.primaryColor
                        font.pixelSize: 26
                        font.weight: Font.Medium
                    }
                }
                Flickable {
                    objectName: "welcomeTextArea"
                    width: parent.width
                    height: Math.min(slideText.implicitHeight, 0.3 * show.windowHeight)
                    contentHeight: slideText.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    flickableDirection: Flickable.VerticalFlick
                    Text {
                        id: slideText
                        objectName: "welcomeText"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: slide.modelData.text
                        color: show.subtleColor
                        font.pixelSize: 16
                    }
                }
            }
            Item {
                id: pictureArea
                anchors { top: slideHead.bottom; topMargin: 16; left: parent.left; right: parent.right }
                height: Math.max(0, Math.min(slide.height - slideHead.height - 16, 0.4 * show.windowHeight))
                Image {
                    objectName: "welcomePicture"
                    anchors.centerIn: parent
                    width: slide.modelData.widthFactor * pictureArea.width
                    height: slide.modelData.heightFactor * pictureArea.height
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: width
                    sourceSize.height: height
                    source: "file:" + Kit.assetsPath + slide.modelData.image.substring("assets".length)
                }
            }
        }
    }

    Item {
        id: buttons
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        height: 48
        Button {
            objectName: "welcomeBackButton"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            visible: ps.slideIndex > 0
            flat: true
            focusPolicy: Qt.NoFocus
            text: "\u2190 " + ps.label("4_1_common_labels_and_buttons_common_back_buttonText")
            onClicked: show.back()
        }
        Button {
            id: nextButton
            objectName: "welcomeNextButton"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: Math.max(66, implicitWidth)
            focusPolicy: Qt.NoFocus
            text: ps.slideIndex === ps.lastIndex
                  ? ps.label("4_1_common_labels_and_buttons_common_finished_buttonText")
                  : ps.label("4_1_common_labels_and_buttons_common_next_buttonText") + " \u2192"
            contentItem: Text {
                text: nextButton.text
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 15
            }
            background: Rectangle {
                implicitHeight: 40
                radius: height / 2
                color: show.primaryColor
            }
            onClicked: show.next()
        }
    }
}
