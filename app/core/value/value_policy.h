#pragma once

namespace quorvel::core {

// How a value class makes its hash from its compared fields.
enum class Hashing {
  classAndFields,  // one value for the class, then every field, in order
  fields,          // every field, in order; the class takes no part
  fieldsXor,       // the exclusive or of the fields' hashes
};

// The model classes: the class takes part in the hash; text "Name(a: 1, b: 2)".
struct ModelPolicy {
  static constexpr Hashing hashing = Hashing::classAndFields;
  static constexpr char open = '(';
  static constexpr char close = ')';
};

// The plain value classes with rules of their own: no value for the class in
// the hash. Fields outside equality are marked core::ShownOnly; a text of its
// own comes from a static appendText in the class.
struct PlainValuePolicy {
  static constexpr Hashing hashing = Hashing::fields;
  static constexpr char open = '(';
  static constexpr char close = ')';
};

// Route arguments: callbacks take no part, the hash is the exclusive or of the
// fields' hashes, text "NameRouteArgs{key: null, id: 7}".
struct RouteArgsPolicy {
  static constexpr Hashing hashing = Hashing::fieldsXor;
  static constexpr char open = '{';
  static constexpr char close = '}';
};

}  // namespace quorvel::core
