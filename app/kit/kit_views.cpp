/*
 * Builds the strings and rich text that QML shows, by passing input to the kit's plain functions
 * and wrapping their results in HTML. Text from callers goes through escaped() before it enters
 * markup, so it cannot add tags of its own. The label texts, the locale name and the application's
 * language share one signal, textsChanged, which tells views to ask again for what depends on
 * them. The methods that compute something are const and keep no results between calls.
 */
#include "kit/kit_views.h"

#include "core/i18n/date_skeleton.h"
#include "core/i18n/translator.h"
#include "env/localization.h"

#include "kit/link_detector.h"
#include "kit/relative_time_label.h"
#include "kit/see_more_text.h"
#include "kit/user_initials.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QLocale>

namespace quorvel {

namespace {

QString escaped(const QString& text) {
  // Escaping comes first; the other way round the inserted <br> would itself be escaped and appear
  // as text.
  QString html = text.toHtmlEscaped();
  html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return html;
}

}  // namespace

KitViews::KitViews(QObject* parent)
    : QObject(parent), assetsPath_(QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets")) {
  // A change of language redraws what the kit wrote.
  connect(&localization(), &Localization::localeChanged, this, &KitViews::textsChanged);
}

void KitViews::setAssetsPath(const QString& path) {
  if (path == assetsPath_) return;
  assetsPath_ = path;
  Q_EMIT assetsPathChanged();
}

QSize KitViews::pictureSize(const QUrl& source) const {
  if (!source.isLocalFile()) return {};
  return QImageReader(source.toLocalFile()).size();
}

QString KitViews::userInitials(const QVariant& name) const {
  // A null or undefined name from QML becomes nullopt, which keeps "no name" distinct from an
  // empty string.
  if (!name.isValid() || name.isNull()) return quorvel::userInitials(std::nullopt);
  return quorvel::userInitials(name.toString());
}

QString KitViews::linkifiedHtml(const QString& text, const QColor& linkColor) const {
  QString html;
  for (const TextRun& run : LinkDetector::split(text)) {
    if (!run.isLink()) {
      html += escaped(run.text);
      continue;
    }
    // One arg() call with all three values fills the markers in a single pass, so a "%1" or "%3"
    // inside the address or text stays as written. HexRgb leaves out the colour's alpha.
    html += QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%3</a>")
                .arg(run.address.toHtmlEscaped(), linkColor.name(QColor::HexRgb), escaped(run.text));
  }
  return html;
}

QString KitViews::linkShownText(const QString& text, const QString& address) const {
  // Splits the text again, so it must be the same text the links were made from. The first link
  // with the address wins when several share it; with no match the address itself is shown.
  for (const TextRun& run : LinkDetector::split(text)) {
    if (run.isLink() && run.address == address) return run.text;
  }
  return address;
}

QString KitViews::seeMoreHtml(const QString& text, const QString& highlight, bool expanded,
                              const QColor& highlightBackground) const {
  const auto shown = SeeMoreText::layout(text, highlight, expanded);
  QString html;
  for (const auto& segment : shown.segments) {
    if (segment.highlighted) {
      html += QStringLiteral("<span style=\"font-weight:700; background-color:%1\">%2</span>")
                  .arg(highlightBackground.name(QColor::HexRgb), escaped(segment.text));
    } else {
      html += escaped(segment.text);
    }
  }
  return html;
}

// Depends on the length alone, not on whether the text is expanded, so the toggle stays available
// for collapsing again.
bool KitViews::seeMoreHasToggle(const QString& text) const { return text.size() > SeeMoreText::collapseLength; }

QString KitViews::relativeTimeLabel(const QDateTime& time) const {
  // Texts set on the kit win; every other key comes from the application's
  // localisation layer, and dates follow its locale unless one is set here.
  const QVariantMap texts = texts_;
  const QLocale locale = localeName_.isEmpty() ? localization().qlocale() : QLocale(localeName_);
  RelativeTimeTexts sources{
      .translate =
          [texts](const QString& key, const QVariantMap& args) {
            // Tests contains() rather than the value, so a key set to an empty text still takes
            // precedence over the localisation layer.
            if (texts.contains(key)) return core::Translator::fillArguments(texts.value(key).toString(), args);
            return localization().tr(key, args);
          },
      .formatDate = [locale](const QDateTime& time,
                             const QString& skeleton) { return core::formatSkeleton(time, skeleton, locale); },
  };
  return quorvel::relativeTimeLabel(time, sources);
}

void KitViews::setTexts(const QVariantMap& texts) {
  if (texts == texts_) return;
  texts_ = texts;
  Q_EMIT textsChanged();
}

void KitViews::setLocaleName(const QString& name) {
  if (name == localeName_) return;
  localeName_ = name;
  // localeName has textsChanged as its notify signal too, since a new locale changes the written
  // dates.
  Q_EMIT textsChanged();
}

}  // namespace quorvel
