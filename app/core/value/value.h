#pragma once

// Value classes: one field list per class gives equality, hash, copy-with,
// text form and JSON.
//
//   struct ImageModel final {
//     core::Field<QString> id;
//     core::Field<double> ratio = 1.0;
//     core::Field<std::optional<QDateTime>> createdAt;
//     QUORVEL_MODEL(ImageModel, id, ratio, createdAt)
//   };
//
//   ImageModel image{.id = u"i1"_s, .ratio = 1.5};
//   image.ratio();                                  // const double&
//   image.with(&ImageModel::ratio, 2.0);            // a changed copy
//   image == other; qHash(image); std::hash<ImageModel>{}(image);
//   image.toString();  // ImageModel(id: i1, ratio: 1.5, createdAt: null)
//   image.toJson();    // {"id": "i1", "ratio": 1.5, "created_at": null}
//   ImageModel::fromJson(object);
//
// The field list names every member, in declaration order (equality, hash,
// text and JSON follow the list); a list that leaves a member out or changes
// the order does not compile. Equality tests the same object first, then
// the fields in list order and stops at the first that differs; the hash is
// computed on each request. Collections are Qt's implicitly shared containers:
// a value keeps the collection it was built with and hands it out read-only.
//
// Three kinds of classes, one macro each:
//   QUORVEL_MODEL        the class takes part in the hash;
//   QUORVEL_PLAIN_VALUE  no value for the class in the hash (fields marked
//                        core::ShownOnly stay out of equality and hash; a
//                        static appendText(QString&, const Cls&) prints it
//                        its own way);
//   QUORVEL_ROUTE_ARGS   text with braces, hash by exclusive or, callbacks
//                        (std::function fields) out of equality and hash.
// A generic class declares `static QString valueName()` returning
// core::genericValueName<Item>("Cursor") to print "Cursor<Item>(...".
//
// JSON keys are the snake_case field names; a class lists the fields whose
// JSON differs (required, another key, not read, not written, lenient) in
// `static constexpr std::array jsonRules{core::JsonRule{...}}` (value_json.h).
//
// The *_DECL variants declare equality, hash and text only; the class's source
// file then holds QUORVEL_VALUE_DEFINE(Cls), so that each class's operations
// are compiled once.

#include "core/value/enum_names.h"
#include "core/value/field.h"
#include "core/value/field_desc.h"
#include "core/value/preprocessor.h"
#include "core/value/value_json.h"
#include "core/value/value_ops.h"
#include "core/value/value_policy.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>

#define QUORVEL_FIELD_DESC_(Cls, name) ::quorvel::core::FieldDesc<&Cls::name, #name>{},
#define QUORVEL_FIELD_DESIGNATOR_(Cls, name) .name = ::quorvel::core::detail::AnyMember{},

#define QUORVEL_VALUE_COMMON_(Policy, Cls, ...)                                                    \
 public:                                                                                           \
  using ValuePolicy = Policy;                                                                      \
  static constexpr std::string_view valueDeclaredName() noexcept { return #Cls; }                  \
  static constexpr auto valueFields() noexcept {                                                   \
    /* Designators must follow the declaration order: a list in another order does not compile. */ \
    static_assert(std::is_same_v<decltype(Cls{QV_FOR_EACH(QUORVEL_FIELD_DESIGNATOR_, Cls, __VA_ARGS__)}), Cls>); \
    return std::tuple{QV_FOR_EACH(QUORVEL_FIELD_DESC_, Cls, __VA_ARGS__)};                         \
  }                                                                                                \
  friend bool operator==(const Cls& a, const Cls& b) { return Cls::valueEquals_(a, b); }          \
  friend std::size_t qHash(const Cls& value, std::size_t seed = 0) noexcept {                      \
    const std::size_t hash = Cls::valueHash_(value);                                               \
    return seed == 0 ? hash : ::quorvel::core::hashCombine(seed, hash);                            \
  }                                                                                                \
  friend QDebug operator<<(QDebug debug, const Cls& value) {                                      \
    return ::quorvel::core::debugValue(std::move(debug), value);                                   \
  }                                                                                                \
  /* A copy with one field replaced: value.with(&Cls::field, newValue). */                        \
  template <class T_, class Mark_>                                                                 \
  [[nodiscard]] Cls with(::quorvel::core::Field<T_, Mark_> Cls::*member,                           \
                         std::type_identity_t<T_> value) const {                                   \
    Cls copy(*this);                                                                               \
    copy.*member = ::quorvel::core::Field<T_, Mark_>(std::move(value));                            \
    return copy;                                                                                   \
  }                                                                                                \
  template <class Self_ = Cls>                                                                     \
  QJsonObject toJson() const {                                                                     \
    return ::quorvel::core::writeJson<Self_>(*this);                                               \
  }                                                                                                \
  template <class Self_ = Cls>                                                                     \
  static Self_ fromJson(const QJsonObject& object) {                                               \
    return ::quorvel::core::readJson<Self_>(object);                                               \
  }

// Everything inline (also for generic classes).
#define QUORVEL_VALUE(Policy, Cls, ...)                                                            \
  QUORVEL_VALUE_COMMON_(Policy, Cls, __VA_ARGS__)                                                  \
  static bool valueEquals_(const Cls& a, const Cls& b) { return ::quorvel::core::valueEquals(a, b); } \
  static std::size_t valueHash_(const Cls& value) noexcept { return ::quorvel::core::valueHash(value); } \
  QString toString() const { return ::quorvel::core::valueText(*this); }

// Declarations only; QUORVEL_VALUE_DEFINE(Cls) in the source file.
#define QUORVEL_VALUE_DECL(Policy, Cls, ...)           \
  QUORVEL_VALUE_COMMON_(Policy, Cls, __VA_ARGS__)      \
  static bool valueEquals_(const Cls& a, const Cls& b); \
  static std::size_t valueHash_(const Cls& value) noexcept; \
  QString toString() const;

#define QUORVEL_VALUE_DEFINE(Cls)                                                                  \
  bool Cls::valueEquals_(const Cls& a, const Cls& b) { return ::quorvel::core::valueEquals(a, b); } \
  std::size_t Cls::valueHash_(const Cls& value) noexcept { return ::quorvel::core::valueHash(value); } \
  QString Cls::toString() const { return ::quorvel::core::valueText(*this); }

#define QUORVEL_MODEL(Cls, ...) QUORVEL_VALUE(::quorvel::core::ModelPolicy, Cls, __VA_ARGS__)
#define QUORVEL_MODEL_DECL(Cls, ...) QUORVEL_VALUE_DECL(::quorvel::core::ModelPolicy, Cls, __VA_ARGS__)
#define QUORVEL_PLAIN_VALUE(Cls, ...) QUORVEL_VALUE(::quorvel::core::PlainValuePolicy, Cls, __VA_ARGS__)
#define QUORVEL_PLAIN_VALUE_DECL(Cls, ...) \
  QUORVEL_VALUE_DECL(::quorvel::core::PlainValuePolicy, Cls, __VA_ARGS__)
#define QUORVEL_ROUTE_ARGS(Cls, ...) QUORVEL_VALUE(::quorvel::core::RouteArgsPolicy, Cls, __VA_ARGS__)
#define QUORVEL_ROUTE_ARGS_DECL(Cls, ...) \
  QUORVEL_VALUE_DECL(::quorvel::core::RouteArgsPolicy, Cls, __VA_ARGS__)

// Value classes key std::unordered_map and std::unordered_set as well.
template <class T>
  requires ::quorvel::core::ValueClass<T>
struct std::hash<T> {
  std::size_t operator()(const T& value) const noexcept { return qHash(value, 0); }
};
