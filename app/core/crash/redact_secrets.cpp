#include "core/crash/redact_secrets.h"

#include <QRegularExpression>

#include <functional>

namespace quorvel::core {

namespace {

// Whole key names only. Every code key is a secret (code, sms_code,
// sign_in_code, signInCode, invite_code, channel_code, recovery_code ...)
// except the ones that name a kind of thing: error_code, country_code,
// status_code, postcode and their like.
#define QUORVEL_SECRET_KEYS                                                                   \
  "(?:access_?token|refresh_?token|id_?token|auth_?token|client_?secret|api_?key|token|"   \
  "password|passwd|secret|otp|pin|"                                                         \
  "(?!(?:error|country|status|post|zip|area|dial|currency|language|lang|locale|http|"      \
  "response|reason)_?code\\b)(?:[a-z]+_)*[a-z]*code)"

constexpr QRegularExpression::PatternOptions kOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

QString replaceAll(const QString& text, const QRegularExpression& pattern,
                   const std::function<QString(const QRegularExpressionMatch&)>& replacement) {
  QString out;
  qsizetype last = 0;
  QRegularExpressionMatchIterator it = pattern.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(last, m.capturedStart() - last);
    out += replacement(m);
    last = m.capturedEnd();
  }
  if (last == 0) return text;
  out += QStringView(text).mid(last);
  return out;
}

}  // namespace

QString redactSecrets(const QString& text) {
  // JSON members, also JSON that is itself escaped inside a JSON string:
  // "token": "abc"  ->  "token": "***"      \"code\":123  ->  \"code\":\"***\"
  thread_local const QRegularExpression json(
      QStringLiteral(R"((\\?")()" QUORVEL_SECRET_KEYS R"()\1(\s*:\s*)()"
                     R"(\\"(?:[^\\]|\\[^"])*\\"|"(?:[^"\\]|\\.)*"|-?\d[\w.+-]*))"),
      kOptions);
  // The text form of value classes and loose `key: value` lists, where the key
  // opens the text or follows "(", "{", "[" or ",":  Token(accessToken: abc)
  thread_local const QRegularExpression fields(
      QStringLiteral(R"((?:^|(?<=[({\[,]|[({\[,] ))()" QUORVEL_SECRET_KEYS
                     R"()(\s*:\s*)("(?:[^"\\]|\\.)*"|[^\s,)}\]]+))"),
      kOptions | QRegularExpression::MultilineOption);
  // Form bodies and query strings: code=123456&phone=...
  thread_local const QRegularExpression form(
      QStringLiteral(R"((?<![\w"\\.-])()" QUORVEL_SECRET_KEYS R"()=([^&\s"',;)}\]]+))"), kOptions);
  // Authorization schemes: Bearer eyJ..., Bearer 12|secret, Basic dXNlcjpwYXNz.
  // The credential runs to the next space or quote, whatever it holds.
  thread_local const QRegularExpression scheme(
      QStringLiteral(R"(\b(bearer|basic)(\s+)[^\s"'\\,;)}\]]+)"), kOptions);
  // JSON web tokens wherever they appear.
  thread_local const QRegularExpression jwt(
      QStringLiteral(R"(\beyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*)"));

  QString out = replaceAll(text, json, [](const QRegularExpressionMatch& m) {
    const QString quote = m.captured(1);
    return quote + m.captured(2) + quote + m.captured(3) + quote + QStringLiteral("***") + quote;
  });
  out = replaceAll(out, fields, [](const QRegularExpressionMatch& m) {
    return m.captured(1) + m.captured(2) + QStringLiteral("***");
  });
  out = replaceAll(out, form, [](const QRegularExpressionMatch& m) {
    return m.captured(1) + QStringLiteral("=***");
  });
  out = replaceAll(out, scheme, [](const QRegularExpressionMatch& m) {
    return m.captured(1) + m.captured(2) + QStringLiteral("***");
  });
  out = replaceAll(out, jwt, [](const QRegularExpressionMatch&) { return QStringLiteral("***"); });
  return out;
}

#undef QUORVEL_SECRET_KEYS

}  // namespace quorvel::core
