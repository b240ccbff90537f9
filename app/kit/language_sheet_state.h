#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quorvel::core {
class ProviderContainer;
}

namespace quorvel {

class Localization;

// The language sheet's list and its choice: the ten languages in display
// order, each with its flag, its label key and whether it is the current
// locale. Choosing one switches the localisation layer to it and stores it,
// then logs the selection; the sheet closes on `selected`.
class LanguageSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("provided by the application")

  // Maps of locale, flag, labelKey and current.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)

 public:
  struct Entry {
    QString locale;
    QString flag;
    QString labelKey;
  };
  static const QList<Entry>& languageEntries();

  // `logSelection` records the choice (the analytics event); it is not awaited.
  LanguageSheetState(Localization& localization, std::function<void()> logSelection, QObject* parent = nullptr);

  // The analytics event of a language choice, " SELECT_LANGUAGE" (the name
  // begins with a blank) with the description "select a language", sent
  // through the container's analytics service without waiting.
  static std::function<void()> analyticsLogger(core::ProviderContainer& container);

  QVariantList entries() const;

  // Switches to the locale and stores it, logs the selection, then tells the
  // sheet to close. Choosing the current language changes nothing shown.
  Q_INVOKABLE void select(const QString& locale);

 Q_SIGNALS:
  void entriesChanged();
  void selected();

 private:
  Localization& localization_;
  std::function<void()> logSelection_;
};

}  // namespace quorvel
