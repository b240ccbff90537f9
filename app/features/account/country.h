#pragma once

#include <QList>
#include <QString>

namespace quorvel {

// A country a phone number can belong to.
struct Country final {
  QString nameKey;   // translation key of the country's name
  QString dialCode;  // "+" and digits, North American areas as "+1-684"
  QString flag;      // the two regional-indicator symbols of isoCode
  QString isoCode;   // ISO 3166-1 alpha-2

  friend bool operator==(const Country&, const Country&) = default;
};

// The prefix of every country name's translation key.
inline constexpr const char* kCountryNameKeyPrefix = "2_2_country_list_authentication_countryName_";

// The 224 countries in their fixed order.
const QList<Country>& countryList();

// The United States, the first row.
const Country& defaultCountry();

// The country of a region code as the platform reports it (deprecated codes
// mapped to their current ones, case ignored); the default country when the
// code is empty or names no row.
Country countryForRegion(QString regionCode);

// The country a phone page starts with: the region of the device's locale.
Country initialCountryFromLocale();

// The select-country search: the query, lower-cased, is found in the whole
// translation key or the dialling code. An empty query matches every row.
bool countryMatchesQuery(const Country& country, const QString& query);

// The rows matching a query, in list order.
QList<Country> filterCountries(const QString& query);

// Removes exactly one leading "0". Sign-up requests apply the "+44" trunk
// rule of the authentication service on top of it.
QString trimLeadingZero(const QString& phone);

// Whether a phone page's Next button is enabled: a dialling code and at least
// four characters typed. The server judges the number itself.
bool isPhoneEntryComplete(const QString& dialCode, const QString& phone);

}  // namespace quorvel
