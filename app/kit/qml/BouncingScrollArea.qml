import QtQuick

// A horizontal carousel's scroll area that overscrolls and bounces back, with
// the normal deceleration.
Flickable {
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds
    boundsMovement: Flickable.FollowBoundsBehavior
    clip: true
}
