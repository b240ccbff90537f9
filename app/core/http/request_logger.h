#pragma once

#include "core/http/interceptor.h"

#include <functional>

namespace quorvel::core {

// The last link of a client's chain when its debug switch is on: prints what
// the switches select, and every error, in compact lines of at most 90
// characters. Request bodies are printed for methods other than GET.
//
// Whatever the switches, secrets are masked: the Authorization header, and in
// bodies the values of token, password, secret and code keys (access tokens of
// token answers, SMS codes, recovery codes). Its lines go to standard error
// only: they never reach the log sink, so they never become crash-report
// breadcrumbs.
class RequestLogger : public Interceptor {
 public:
  struct Switches {
    bool requestLine = false;
    bool requestHeaders = false;
    bool requestBody = false;
    bool responseBody = false;
    bool responseHeaders = false;
  };
  using Printer = std::function<void(const QString& line)>;

  static constexpr int kLineWidth = 90;

  explicit RequestLogger(Switches switches, Printer printer = {});

  const Switches& switches() const { return switches_; }

  // A body as the logger prints it, secrets masked.
  static QString maskedBody(const QByteArray& body);
  static QString maskedBody(const QJsonValue& body);
  // A header value as the logger prints it.
  static QString maskedHeader(const QByteArray& name, const QByteArray& value);
  // True for JSON keys whose values are never printed.
  static bool isSecretKey(const QString& key);

 protected:
  QCoro::Task<RequestStep> onRequest(HttpRequestOptions request) override;
  QCoro::Task<ResponseStep> onResponse(HttpReply reply) override;
  QCoro::Task<ErrorStep> onError(RequestError error) override;
  bool handlesRequests() const override { return true; }
  bool handlesResponses() const override { return true; }
  bool handlesErrors() const override { return true; }

 private:
  void print(const QString& text) const;
  void printReply(const HttpReply& reply) const;

  Switches switches_;
  Printer printer_;
};

}  // namespace quorvel::core
