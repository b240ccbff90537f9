#pragma once

#include "core/value/value.h"

namespace quorvel {

// The kind of a post; the wire value is the name. Text form "PostType.prayer".
QUORVEL_ENUM(PostType, post, prayer, praise, obedience, salvation, baptism)

}  // namespace quorvel
