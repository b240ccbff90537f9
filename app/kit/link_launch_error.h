#pragma once

#include <QString>

#include <stdexcept>

namespace quorvel {

// An address that could not be opened outside the application. Its text is
// the general error text, a space and the address.
class LinkLaunchError : public std::runtime_error {
 public:
  explicit LinkLaunchError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

}  // namespace quorvel
