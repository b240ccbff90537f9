/*
 * Maps post types to home tab keys and home tab keys to their feed key texts.
 */
#include "data/models/post_index_key.h"

namespace quorvel {

PostIndexKey postIndexKeyOf(PostType type) {
  switch (type) {
    case PostType::post:
      return PostIndexKey::other;
    case PostType::prayer:
      return PostIndexKey::prayer;
    case PostType::praise:
      return PostIndexKey::praise;
    case PostType::obedience:
      return PostIndexKey::obedience;
    case PostType::salvation:
      return PostIndexKey::salvation;
    case PostType::baptism:
      return PostIndexKey::baptism;
  }
  // Reached only by a value outside the named types; it files under `other`, as `post` does.
  return PostIndexKey::other;
}

QString feedKeyName(PostIndexKey key) { return core::enumValueName(key); }

}  // namespace quorvel
