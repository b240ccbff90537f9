#pragma once

#include <initializer_list>
#include <type_traits>
#include <utility>

namespace quorvel::core {

// Marks of a field. A compared field takes part in equality and hash (the
// default); a shown field is printed and written to JSON but takes no part in
// equality or hash (a presence member's `info`, for example).
struct Compared {};
struct ShownOnly {};

namespace detail {
// Stands for "some member" when the framework counts the members of a value
// class; never constructed.
struct AnyMember {
  template <class U>
  operator U() const;  // NOLINT(google-explicit-constructor)
};

template <class U, class Self>
inline constexpr bool isForeignArg =
    !std::is_same_v<std::remove_cvref_t<U>, Self> && !std::is_same_v<std::remove_cvref_t<U>, AnyMember>;
}  // namespace detail

// One field of a value class. It holds its value and hands it out read-only:
// `post.images()` is a `const QList<ImageModel>&`, so changing the collection
// through it does not compile, and a copy taken from it detaches (Qt's
// containers are implicitly shared) and leaves the value as it was.
//
// A field is set when the value is built, through designated initializers:
//   PostModel{.id = u"p1"_s, .images = {first, second}}
// and afterwards only replaced as a whole in a changed copy (`with`). Assigning
// a plain value to a field does not compile; assigning a whole value does.
template <class T, class Mark = Compared>
class Field {
 public:
  using value_type = T;
  using mark_type = Mark;

  Field() = default;
  Field(const Field&) = default;
  Field(Field&&) noexcept(std::is_nothrow_move_constructible_v<T>) = default;
  Field& operator=(const Field&) = default;
  Field& operator=(Field&&) noexcept(std::is_nothrow_move_assignable_v<T>) = default;
  ~Field() = default;

  template <class U>
    requires(detail::isForeignArg<U, Field> && std::is_convertible_v<U &&, T>)
  Field(U&& value)  // NOLINT(google-explicit-constructor): designated initializers
      : m_value(std::forward<U>(value)) {}

  template <class U>
    requires(detail::isForeignArg<U, Field> && !std::is_convertible_v<U &&, T> &&
             std::is_constructible_v<T, U &&>)
  explicit Field(U&& value) : m_value(std::forward<U>(value)) {}

  template <class E>
    requires std::is_constructible_v<T, std::initializer_list<E>>
  Field(std::initializer_list<E> items)  // NOLINT(google-explicit-constructor)
      : m_value(items) {}

  // A field never changes in place.
  template <class U>
    requires detail::isForeignArg<U, Field>
  Field& operator=(U&&) = delete;

  const T& operator()() const noexcept { return m_value; }
  const T& get() const noexcept { return m_value; }
  operator const T&() const noexcept { return m_value; }  // NOLINT(google-explicit-constructor)

 private:
  T m_value{};
};

template <class T>
struct IsFieldType : std::false_type {};
template <class T, class Mark>
struct IsFieldType<Field<T, Mark>> : std::true_type {};

}  // namespace quorvel::core
