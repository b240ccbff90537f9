/*
 * Prints requests, answers and errors as they pass through a client's chain, and hands each one on
 * unchanged. The hooks build labelled lines; JSON bodies go through maskJson by key, then
 * compactJson, then redactSecrets on the resulting text, while header values go through
 * maskedHeader. The lines leave through print, which cuts them to width and calls the printer.
 * onResponse and onError share printReply, so the response switches govern both.
 */
#include "core/http/request_logger.h"

#include "core/crash/redact_secrets.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace quorvel::core {

namespace {

void printToStandardError(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fputc('\n', stderr);
}

// Works on copies, so the body being sent or received keeps its values. A secret key hides its
// whole value, even an object or array; a null stays visible, which tells an absent secret from a
// hidden one. {"user": {"password": "x"}} becomes {"user": {"password": "***"}}.
QJsonValue maskJson(const QJsonValue& value) {
  if (value.isObject()) {
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (RequestLogger::isSecretKey(it.key()) && !it.value().isNull()) {
        it.value() = QStringLiteral("***");
      } else {
        it.value() = maskJson(it.value());
      }
    }
    return object;
  }
  if (value.isArray()) {
    QJsonArray array = value.toArray();
    for (auto it = array.begin(); it != array.end(); ++it) *it = maskJson(*it);
    return array;
  }
  return value;
}

QString compactJson(const QJsonValue& value) {
  if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  if (value.isString()) return value.toString();
  if (value.isNull() || value.isUndefined()) return QStringLiteral("null");
  // A bare number or boolean is wrapped in an array to be written as JSON, and the brackets are
  // cut off again: 5 becomes "[5]", then "5]", then "5".
  return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

}  // namespace

// An empty printer selects standard error, so printer_ can be called without a check.
RequestLogger::RequestLogger(Switches switches, Printer printer)
    : switches_(switches), printer_(printer ? std::move(printer) : Printer(printToStandardError)) {}

bool RequestLogger::isSecretKey(const QString& key) {
  // Lower case first, so that accessToken and ACCESS_TOKEN match alike.
  const QString k = key.toLower();
  if (k.contains(QLatin1String("token")) || k.contains(QLatin1String("password")) ||
      k.contains(QLatin1String("secret"))) {
    return true;
  }
  // SMS, sign-in, recovery and invitation codes; not the country or error code.
  if (k == QLatin1String("code") || k.endsWith(QLatin1String("_code")) || k.endsWith(QLatin1String("code"))) {
    // smsCode ends in "code" and is masked; country_code ends the same way but is let through by
    // its full name.
    return k != QLatin1String("country_code") && k != QLatin1String("error_code") &&
           k != QLatin1String("status_code") && k != QLatin1String("countrycode") &&
           k != QLatin1String("errorcode");
  }
  return false;
}

QString RequestLogger::maskedBody(const QJsonValue& body) {
  return redactSecrets(compactJson(maskJson(body)));
}

QString RequestLogger::maskedBody(const QByteArray& body) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error == QJsonParseError::NoError) {
    return maskedBody(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
  }
  // Text that does not parse as JSON has no keys to mask by, so only redactSecrets is applied to
  // it.
  return redactSecrets(QString::fromUtf8(body));
}

QString RequestLogger::maskedHeader(const QByteArray& name, const QByteArray& value) {
  if (name.compare("Authorization", Qt::CaseInsensitive) == 0 ||
      name.compare("Cookie", Qt::CaseInsensitive) == 0 ||
      name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ||
      name.compare("X-Viewer-Token", Qt::CaseInsensitive) == 0) {
    // The word before the first space stays, so an Authorization value "Bearer abc" prints as
    // "Bearer ***". With no space, or one at the very start, the whole value is replaced.
    const qsizetype space = value.indexOf(' ');
    return space > 0 ? QString::fromLatin1(value.left(space)) + QStringLiteral(" ***") : QStringLiteral("***");
  }
  return redactSecrets(QString::fromUtf8(value));
}

void RequestLogger::print(const QString& text) const {
  // Compact: each line cut into pieces of the line width.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.size() <= kLineWidth) {
      printer_(line);
      continue;
    }
    // A line of 200 characters goes out as pieces of 90, 90 and 20. An empty line is handled
    // above, because this loop would print nothing for it.
    for (qsizetype start = 0; start < line.size(); start += kLineWidth) printer_(line.mid(start, kLineWidth));
  }
}

QCoro::Task<RequestStep> RequestLogger::onRequest(HttpRequestOptions request) {
  if (switches_.requestLine) {
    print(QStringLiteral("[request] ") + QString::fromLatin1(request.method) + QLatin1Char(' ') +
          redactSecrets(request.url().toString()));
  }
  if (switches_.requestHeaders) {
    for (const auto& [name, value] : request.headers) {
      print(QStringLiteral("[request header] ") + QString::fromLatin1(name) + QStringLiteral(": ") +
            maskedHeader(name, value));
    }
    for (const auto& [key, value] : request.query) {
      print(QStringLiteral("[query] ") + key + QStringLiteral(": ") +
            (isSecretKey(key) ? QStringLiteral("***") : value));
    }
  }
  if (switches_.requestBody && request.method != "GET") {
    // At most one form of body is printed: json comes before multipart, and multipart before raw
    // bytes.
    if (request.json) {
      print(QStringLiteral("[request body] ") + maskedBody(*request.json));
    } else if (request.multipart) {
      QStringList names;
      // Only part names are collected; field values and file contents stay out of the output.
      for (const auto& part : request.multipart->parts) names.append(part.name);
      print(QStringLiteral("[request body] multipart: ") + names.join(QStringLiteral(", ")));
    } else if (!request.rawBody.isEmpty()) {
      print(QStringLiteral("[request body] ") + maskedBody(request.rawBody));
    }
  }
  co_return RequestStep::next(std::move(request));
}

void RequestLogger::printReply(const HttpReply& reply) const {
  if (switches_.responseHeaders) {
    for (const auto& [name, value] : reply.headers) {
      print(QStringLiteral("[response header] ") + QString::fromLatin1(name) + QStringLiteral(": ") +
            maskedHeader(name, value));
    }
  }
  if (switches_.responseBody) print(QStringLiteral("[response body] ") + maskedBody(reply.data));
}

QCoro::Task<ResponseStep> RequestLogger::onResponse(HttpReply reply) {
  // This line also heads the headers and body printed below, so either of their switches brings it
  // out even when requestLine is off.
  if (switches_.requestLine || switches_.responseBody || switches_.responseHeaders) {
    print(QStringLiteral("[response] ") + QString::number(reply.status) + QLatin1Char(' ') +
          QString::fromLatin1(reply.request.method) + QLatin1Char(' ') + reply.request.path);
  }
  printReply(reply);
  co_return ResponseStep::next(std::move(reply));
}

QCoro::Task<ErrorStep> RequestLogger::onError(RequestError error) {
  // Errors print with all switches off; the headers and body of an attached reply still need
  // theirs.
  print(QStringLiteral("[error] ") + redactSecrets(QString::fromUtf8(error.what())));
  if (error.response()) printReply(*error.response());
  co_return ErrorStep::next(std::move(error));
}

}  // namespace quorvel::core
