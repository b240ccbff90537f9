/*
 * Finds one named part in a multipart/form-data body by walking from one boundary to the next, and
 * returns its bytes with the file name and content type its headers give. A request without a
 * boundary, or a body without a match, gives nullopt.
 */
#include "devserver/multipart_form.h"

namespace quorvel::devserver {

std::optional<FilePart> multipartFile(const HttpRequest& request, const QByteArray& field) {
  const QByteArray type = request.header("Content-Type");
  const int at = type.indexOf("boundary=");
  if (at < 0) return std::nullopt;
  QByteArray boundary = type.mid(at + 9).trimmed();
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "--" + boundary;
  qsizetype from = request.body.indexOf(delimiter);
  while (from >= 0) {
    const qsizetype start = from + delimiter.size() + 2;  // past CRLF
    // A part ends before the CRLF that precedes the next delimiter, so that CRLF stays out of the
    // data.
    const qsizetype next = request.body.indexOf("\r\n" + delimiter, start);
    if (next < 0) break;
    const QByteArray part = request.body.mid(start, next - start);
    const qsizetype headerEnd = part.indexOf("\r\n\r\n");
    if (headerEnd >= 0) {
      const QByteArray head = part.left(headerEnd);
      if (head.contains("name=\"" + field + "\"")) {
        FilePart file;
        const qsizetype nameAt = head.indexOf("filename=\"");
        if (nameAt >= 0) {
          const qsizetype end = head.indexOf('"', nameAt + 10);
          file.fileName = QString::fromUtf8(head.mid(nameAt + 10, end - nameAt - 10));
        }
        const qsizetype typeAt = head.toLower().indexOf("content-type:");
        if (typeAt >= 0) {
          const qsizetype end = head.indexOf("\r\n", typeAt);
          file.contentType = head.mid(typeAt + 13, end < 0 ? -1 : end - typeAt - 13).trimmed();
        }
        file.data = part.mid(headerEnd + 4);
        return file;
      }
    }
    // Skipping the two bytes of CRLF puts `from` on the delimiter itself, as the top of the loop
    // expects.
    from = next + 2;
  }
  return std::nullopt;
}

}  // namespace quorvel::devserver
