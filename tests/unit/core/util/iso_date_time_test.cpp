// Date-times from the server: the direct reading of the UTC form gives what
// the general ISO 8601 parser gives, for every form, including those it hands
// over to the general parser and those that are no date-time at all.

#include "core/util/iso_date_time.h"

#include <gtest/gtest.h>

namespace quorvel::core {
namespace {

TEST(IsoDateTime, ReadsAsTheGeneralParserDoes) {
  const char* const cases[] = {
      "2025-10-09T08:15:30.000000Z",  // the server's form
      "2025-10-09T08:15:30Z",         "2025-10-09T08:15:30.5Z",      "2025-10-09T08:15:30.12Z",
      "2025-10-09T08:15:30.1234Z",    "2025-10-09T08:15:30.1235Z",   "2025-10-09T08:15:30.9996Z",
      "2025-10-09T23:59:59.9999Z",    "2025-12-31T23:59:59.99999Z",  "2025-10-09T08:15:30.0000001Z",
      "1969-12-31T23:59:59.999Z",     "1900-03-01T00:00:00Z",        "2024-02-29T12:00:00Z",
      "2025-10-09T08:15Z",            "2025-10-09T08:15:30+02:00",   "2025-10-09T08:15:30",
      "2025-10-09T24:00:00Z",         "2025-10-09 08:15:30Z",        "2025-02-30T08:15:30Z",
      "2025-13-09T08:15:30Z",         "2025-10-09T08:15:60Z",        "2025-10-09T08:61:30Z",
      "2025-10-09T08:15:30.Z",        "2025-10-09T08:15:30.1x3Z",    "+2025-10-09T08:15:30Z",
      "2025-1a-09T08:15:30Z",         "",                            "Z",
      // The calendar: leap days, month ends, the first and last days four digits reach.
      "2000-02-29T00:00:00Z",         "1900-02-29T00:00:00Z",        "2100-02-29T00:00:00Z",
      "2023-02-29T00:00:00Z",         "2024-04-31T00:00:00Z",        "2024-12-31T00:00:00Z",
      "1970-01-01T00:00:00Z",         "1600-03-01T00:00:00Z",        "0001-01-01T00:00:00Z",
      "0000-01-01T00:00:00Z",         "9999-12-31T23:59:59.999Z",    "2025-00-09T08:15:30Z",
      "2025-10-00T08:15:30Z",
  };
  for (const char* text : cases) {
    const QString input = QString::fromLatin1(text);
    const QDateTime expected = QDateTime::fromString(input, Qt::ISODateWithMs);
    const QDateTime read = parseIsoDateTime(input);
    EXPECT_EQ(read.isValid(), expected.isValid()) << text;
    if (!expected.isValid()) continue;
    EXPECT_EQ(read.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch()) << text;
    EXPECT_EQ(read.timeSpec(), expected.timeSpec()) << text;
    EXPECT_EQ(read.toString(Qt::ISODateWithMs), expected.toString(Qt::ISODateWithMs)) << text;
  }
}

}  // namespace
}  // namespace quorvel::core
