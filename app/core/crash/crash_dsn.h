#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quorvel::core {

// The address of a crash-report project:
// <scheme>://<public_key>[:<secret>]@<host>[:<port>][/<path>]/<project_id>
class CrashDsn {
 public:
  // None when the text is empty or is not such an address (http or https,
  // with a public key, a host and a project id).
  static std::optional<CrashDsn> parse(const QString& text);

  const QString& publicKey() const { return publicKey_; }
  const QString& projectId() const { return projectId_; }

  // <scheme>://<host>[:<port>][/<path>]/api/<project_id>/envelope/
  QUrl envelopeUrl() const;
  // The address without any secret, as it goes into envelope headers.
  QString toString() const;

 private:
  QString scheme_;
  QString publicKey_;
  QString host_;
  int port_ = -1;
  QString pathPrefix_;  // empty or "/path" without a trailing slash
  QString projectId_;
};

}  // namespace quorvel::core
