#pragma once

#include "core/i18n/locale_id.h"
#include "core/i18n/translator.h"

#include <QLocale>
#include <QObject>
#include <QQmlPropertyMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The locales the application is translated into, in order, and the one used
// when no other fits.
const QStringList& supportedLocales();
QString fallbackLocale();

// Picks the supported locale for a language tag ("fr-CA", "pt_BR", "in"):
// the first supported locale that fits it, else the first of the same
// language, else the fallback.
QString resolveLocale(const QString& tag);

// The localisation layer: the locale of this run (the one saved under the
// preferences key `locale`, else the device's), the translations of the files
// in assets/translations, and the texts the views show. A change of locale
// takes effect at once: `texts` and every binding on `locale` update, and the
// default formatting locale of dates and numbers follows.
class Localization : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("provided by the application")
  Q_PROPERTY(QString locale READ current NOTIFY localeChanged)
  // Every plain text of the current locale by key: texts["3_1_error_general_helptext"].
  Q_PROPERTY(QQmlPropertyMap* texts READ texts CONSTANT)

 public:
  explicit Localization(QObject* parent = nullptr);

  // Chooses the starting locale and loads the translations from `translationsDir`
  // (an empty path keeps the folder set before).
  void start(const QString& translationsDir = {});
  const QString& current() const { return current_; }
  const QString& deviceLocale() const { return device_; }
  QLocale qlocale() const { return QLocale(current_); }
  const QString& translationsDir() const { return dir_; }
  void setTranslationsDir(const QString& dir) { dir_ = dir; }

  // Switches to the supported locale that fits `tag` and saves the choice.
  Q_INVOKABLE void setLocale(const QString& tag);

  // The text of a key with named arguments filled in; the fallback locale's
  // text when the current locale has none, else the key.
  Q_INVOKABLE QString tr(const QString& key, const QVariantMap& args = {}) const;
  // The plural form of a key for a count.
  Q_INVOKABLE QString plural(const QString& key, int count, const QVariantMap& args = {}) const;

  QQmlPropertyMap* texts() { return &texts_; }
  const core::Translator& translator() const { return translator_; }

  // The translations of one supported locale, read from the folder.
  core::Translations loadTranslations(const QString& locale) const;

 Q_SIGNALS:
  void localeChanged();

 private:
  void apply(const QString& locale);

  QString current_;
  QString device_;
  QString dir_;
  core::Translator translator_;
  QQmlPropertyMap texts_;
};

// The application's localisation layer.
Localization& localization();

}  // namespace quorvel
