#pragma once

#include <QString>

#include <memory>

namespace quorvel::core {

class ElementBase;
class ProviderContainer;

// How a provider lives.
struct ProviderOptions {
  // Kept alive: never disposed while the container lives. Otherwise the
  // provider is disposed as soon as nothing listens to it.
  bool keepAlive = false;
  // A failed creation is run again after a growing delay (at most ten times).
  // Providers that must stay failed until invalidated turn this off.
  bool retry = true;
  // Its values are secrets: logs print them masked.
  bool sensitive = false;
};

// A provider declaration: a named recipe for one piece of shared state. The
// container creates the state on first read and owns it.
class ProviderBase {
 public:
  ProviderBase(QString name, ProviderOptions options)
      : name_(std::move(name)), options_(options) {}
  virtual ~ProviderBase() = default;

  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;

  const QString& name() const { return name_; }
  bool keepAlive() const { return options_.keepAlive; }
  bool retries() const { return options_.retry; }
  bool sensitive() const { return options_.sensitive; }
  const ProviderOptions& options() const { return options_; }

  // For a member of a family: the family's identity and the argument's text.
  const void* family() const { return family_; }
  const QString& argumentText() const { return argumentText_; }

  // The name, and for a family member "(argument)".
  QString toString() const {
    return family_ ? name_ + QLatin1Char('(') + argumentText_ + QLatin1Char(')') : name_;
  }

  // Creates the state holder of this recipe; `identity` is the provider it
  // stands for (itself, or the provider it overrides).
  virtual std::unique_ptr<ElementBase> createElement(ProviderContainer& container,
                                                     const ProviderBase& identity) const = 0;

 protected:
  void setFamily(const void* family, QString argumentText) {
    family_ = family;
    argumentText_ = std::move(argumentText);
  }

 private:
  template <class, class>
  friend class ProviderFamily;

  QString name_;
  ProviderOptions options_;
  const void* family_ = nullptr;
  QString argumentText_;
};

// Replaces a provider's recipe inside one container (tests, previews).
struct Override {
  const ProviderBase* target = nullptr;
  std::shared_ptr<const ProviderBase> replacement;
};

}  // namespace quorvel::core
