/*
 * Builds the country table once from the compiled-in rows and answers look-ups from it. A device
 * region is brought to a current upper-case code and searched by isoCode; a region without a row
 * ends at the default country. The search text is tested row by row, so results keep table order.
 * The last two functions work on a typed phone number without the table.
 */
#include "features/account/country.h"

#include <QLocale>

namespace quorvel {

namespace {

struct CountryRow {
  const char* isoCode;
  const char* dialCode;
  const char* nameSuffix;
};

constexpr CountryRow kCountryRows[] = {
#include "features/account/country_table.inc"
};

QString flagOf(const QString& isoCode) {
  QString flag;
  for (const QChar letter : isoCode) {
    // The offset counts from 'A', so isoCode must be capital letters: "US" gives 20 and 18, that
    // is U+1F1FA and U+1F1F8. Both lie above U+FFFF and need two QChars, hence fromUcs4.
    const char32_t symbol = 0x1F1E6 + (letter.unicode() - u'A');
    flag += QString::fromUcs4(&symbol, 1);
  }
  return flag;
}

QString currentRegionCode(QString code) {
  static const QHash<QString, QString> replaced = {
      {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
      {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
      {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
  };
  // Upper-casing comes first because the keys are capitals: "bu" becomes "BU" and then "MM". A
  // code without an entry comes back as itself, in capitals.
  code = code.toUpper();
  return replaced.value(code, code);
}

}  // namespace

const QList<Country>& countryList() {
  static const QList<Country> list = [] {
    QList<Country> countries;
    countries.reserve(std::size(kCountryRows));
    for (const CountryRow& row : kCountryRows) {
      const QString isoCode = QString::fromLatin1(row.isoCode);
      countries.append({QString::fromLatin1(kCountryNameKeyPrefix) + QString::fromLatin1(row.nameSuffix),
                        QString::fromLatin1(row.dialCode), flagOf(isoCode), isoCode});
    }
    return countries;
  }();
  return list;
}

const Country& defaultCountry() {
  // Copied out of the list once; first() needs a table with at least one row.
  static const Country country = [] {
    for (const Country& row : countryList()) {
      if (row.isoCode == QLatin1String("US")) return row;
    }
    return countryList().first();
  }();
  return country;
}

Country countryForRegion(QString regionCode) {
  const QString code = currentRegionCode(regionCode.trimmed());
  if (code.isEmpty()) return defaultCountry();
  for (const Country& row : countryList()) {
    if (row.isoCode == code) return row;
  }
  return defaultCountry();
}

Country initialCountryFromLocale() {
  // The device's locale, not the language chosen inside the application.
  const QLocale system = QLocale::system();
  if (system.territory() == QLocale::AnyTerritory) return defaultCountry();
  return countryForRegion(QLocale::territoryToCode(system.territory()));
}

bool countryMatchesQuery(const Country& country, const QString& query) {
  const QString needle = query.toLower();
  return country.nameKey.toLower().contains(needle) || country.dialCode.toLower().contains(needle);
}

QList<Country> filterCountries(const QString& query) {
  QList<Country> matches;
  for (const Country& row : countryList()) {
    if (countryMatchesQuery(row, query)) matches.append(row);
  }
  return matches;
}

QString trimLeadingZero(const QString& phone) {
  // "0170" becomes "170", but "00170" keeps its second zero.
  return phone.startsWith(u'0') ? phone.mid(1) : phone;
}

bool isPhoneEntryComplete(const QString& dialCode, const QString& phone) {
  // toUcs4 counts code points, so a character stored as two QChars counts once.
  return !dialCode.isEmpty() && phone.toUcs4().size() >= 4;
}

}  // namespace quorvel
