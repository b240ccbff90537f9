/*
 * Checks the shape of one code group locally and asks the server about a whole code; neither check
 * calls the other, so the caller decides when to ask.
 */
#include "features/account/channel_code_validation.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace quorvel {

bool isChannelCodeGroup(const QString& text) {
  static const QRegularExpression group(QStringLiteral("^[A-HJ-NP-Z2-9]{4}$"));
  return group.match(text).hasMatch();
}

namespace {
QJsonObject codeBody(const QString& code) {
  QJsonObject body;
  body.insert(QStringLiteral("code"), code);
  return body;
}
}  // namespace

QCoro::Task<bool> validateChannelCode(std::shared_ptr<core::HttpClient> client, QString code) {
  const QJsonObject body = codeBody(code);
  auto request = client->post(QStringLiteral("/api/channel-codes/validate"), QJsonValue(body));
  const core::HttpReply reply = co_await std::move(request);
  // A missing or non-boolean `valid`, or an answer that is not an object, compares unequal and
  // gives false.
  co_return reply.data.toObject().value(QLatin1String("valid")) == QJsonValue(true);
}

}  // namespace quorvel
