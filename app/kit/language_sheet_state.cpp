/*
 * Offers a fixed table of languages and applies the one chosen. The current locale is not stored
 * here: entries() asks the localisation layer on each call and marks the matching row. A choice
 * goes to that layer through select(), and its localeChanged signal comes back as entriesChanged,
 * so the list also follows language changes made elsewhere. Logging is a function handed in at
 * construction, which keeps the class itself free of the analytics service.
 */
#include "kit/language_sheet_state.h"

#include "core/async/unawaited.h"
#include "core/i18n/locale_id.h"
#include "core/providers/provider_container.h"
#include "data/services/analytics_service.h"
#include "env/localization.h"

#include <QVariantMap>

namespace quorvel {

const QList<LanguageSheetState::Entry>& LanguageSheetState::languageEntries() {
  static const QList<Entry> entries{
      {QStringLiteral("en-US"), QStringLiteral("🇺🇸"), QStringLiteral("16_1_languages_americanEnglish_label")},
      {QStringLiteral("bn-IN"), QStringLiteral("🇧🇩"), QStringLiteral("16_1_languages_bangla_label")},
      {QStringLiteral("en-GB"), QStringLiteral("🇬🇧"), QStringLiteral("16_1_languages_britishEnglish_label")},
      {QStringLiteral("fr"), QStringLiteral("🇫🇷"), QStringLiteral("16_1_languages_french_label")},
      {QStringLiteral("de"), QStringLiteral("🇩🇪"), QStringLiteral("16_1_languages_german_label")},
      {QStringLiteral("hi-IN"), QStringLiteral("🇮🇳"), QStringLiteral("16_1_languages_hindi_label")},
      {QStringLiteral("pt"), QStringLiteral("🇵🇹"), QStringLiteral("16_1_languages_Portuguese_label")},
      {QStringLiteral("es-PE"), QStringLiteral("🇵🇪"), QStringLiteral("16_1_languages_spanish_label")},
      {QStringLiteral("tr-TR"), QStringLiteral("🇹🇷"), QStringLiteral("16_1_languages_Turkish_label")},
      {QStringLiteral("th"), QStringLiteral("🇹🇭"), QStringLiteral("16_1_languages_thai_label")},
  };
  return entries;
}

LanguageSheetState::LanguageSheetState(Localization& localization, std::function<void()> logSelection,
                                       QObject* parent)
    : QObject(parent), localization_(localization), logSelection_(std::move(logSelection)) {
  // Only a reference to the localisation object is kept, so it must outlive this state.
  connect(&localization_, &Localization::localeChanged, this, &LanguageSheetState::entriesChanged);
}

std::function<void()> LanguageSheetState::analyticsLogger(core::ProviderContainer& container) {
  // The container is captured by reference and must outlive the returned function. The service is
  // read when a language is chosen, not when the logger is made.
  return [&container] {
    const std::shared_ptr<AnalyticsService> analytics = container.read(analyticsServiceProvider);
    auto sent = analytics->logEvent(QStringLiteral(" SELECT_LANGUAGE"), QStringLiteral("select a language"));
    core::unawaited(std::move(sent), QStringLiteral("Language selection: "));
  };
}

QVariantList LanguageSheetState::entries() const {
  // Current only when language, script and country are all equal.
  const auto current = core::LocaleId::parse(localization_.current());
  QVariantList list;
  for (const Entry& entry : languageEntries()) {
    list.append(QVariantMap{{QStringLiteral("locale"), entry.locale},
                            {QStringLiteral("flag"), entry.flag},
                            {QStringLiteral("labelKey"), entry.labelKey},
                            {QStringLiteral("current"), current == core::LocaleId::parse(entry.locale)}});
  }
  return list;
}

void LanguageSheetState::select(const QString& locale) {
  localization_.setLocale(locale);
  // An empty function means no logging; the locale is already set by then and the sheet is still
  // told to close.
  if (logSelection_) logSelection_();
  Q_EMIT selected();
}

}  // namespace quorvel
