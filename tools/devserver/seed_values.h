#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace quorvel::devserver {

// The values the seeded feed and channels are built from: the newest seed's
// time, ids that sort by kind and number, and image rows.

// When the newest seeded item was made; older ones go back a day each.
inline const QDateTime kNewest = QDateTime(QDate(2025, 6, 2), QTime(18, 30), Qt::UTC);

inline QString iso(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

inline QString seedId(int kind, int n) {
  return QStringLiteral("0190%1-0000-7000-8000-%2").arg(kind, 4, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0'));
}

inline const char* const kBlurHashes[] = {"LEHV6nWB2yk8pyo0adR*.7kCMdnj", "LKO2?U%2Tw=w]~RBVZRi};RPxuwH",
                                          "L6PZfSi_.AyE_3t7t7R**0o#DgR4", "LGF5?xYk^6#M@-5c,1J5@[or[Q6.",
                                          "L5H2EC=PM+yV0g-mq.wG9c010J}I"};

// An image row of the n-th seed (its blur hash one of five, by n).
inline QJsonObject image(const QString& id, double ratio, int n) {
  const QString at = iso(kNewest.addDays(-n));
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("file_id"), id + QStringLiteral("-file")},
                     {QStringLiteral("blur_hash"), QLatin1String(kBlurHashes[n % 5])},
                     {QStringLiteral("ratio"), ratio},
                     {QStringLiteral("created_at"), at},
                     {QStringLiteral("updated_at"), at}};
}

}  // namespace quorvel::devserver
