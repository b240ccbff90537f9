#pragma once

#include "data/models/post_type.h"

namespace quorvel {

// The feed keys of the home tabs; the stored key is the name. Feeds that are
// not home tabs use "channel_" or "profile_" followed by an id.
QUORVEL_ENUM(PostIndexKey, all, prayer, praise, baptism, salvation, obedience, other)

// The home tab that files a post of the given type: `other` for `post`, else
// the key of the same name.
PostIndexKey postIndexKeyOf(PostType type);

// The feed key text of a home tab ("all", "other", ...).
QString feedKeyName(PostIndexKey key);

}  // namespace quorvel
