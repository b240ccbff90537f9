import QtQuick
import Quorvel

ReactionPeopleList {
    emptyKey: "4_12_lack_of_reactions_post_noPraises_label"
}
