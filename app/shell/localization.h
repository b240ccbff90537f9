#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace quorvel {

// The locales the application is translated into, in order, and the one used
// when no other fits.
const QStringList& supportedLocales();
QString fallbackLocale();

// Picks the supported locale for a language tag: the exact tag, else the first
// supported locale of the same language, else the fallback.
QString resolveLocale(const QString& tag);

// The locale of this run: the one saved under the preferences key `locale`,
// else the device's, resolved against the supported ones.
class Localization {
 public:
  void start();
  const QString& current() const { return current_; }
  const QString& deviceLocale() const { return device_; }
  // Switches and saves the choice.
  void setLocale(const QString& tag);

 private:
  QString current_;
  QString device_;
};

Localization& localization();

}  // namespace quorvel
