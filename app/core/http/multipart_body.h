#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorvel::core {

// A multipart/form-data body, kept as plain parts so that a request can be
// sent again (a resend rebuilds the parts).
struct MultipartBody {
  struct Part {
    QString name;
    QByteArray data;
    QString fileName;     // empty: a plain field
    QByteArray contentType;  // empty: none for fields, application/octet-stream for files
  };
  QList<Part> parts;

  MultipartBody& addField(const QString& name, const QString& value) {
    parts.append(Part{name, value.toUtf8(), {}, {}});
    return *this;
  }
  MultipartBody& addFile(const QString& name, QByteArray data, const QString& fileName,
                         QByteArray contentType = {}) {
    parts.append(Part{name, std::move(data), fileName, std::move(contentType)});
    return *this;
  }
  bool isEmpty() const { return parts.isEmpty(); }
};

}  // namespace quorvel::core
