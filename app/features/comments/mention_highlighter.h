#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickTextDocument>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// Draws the typed mentions of a text field extra-bold in a colour: the
// names of the people picked (in any script) and hand-typed ASCII tokens.
class MentionHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickTextDocument* document READ quickDocument WRITE setQuickDocument NOTIFY documentChanged)
  Q_PROPERTY(QStringList names READ names WRITE setNames NOTIFY namesChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit MentionHighlighter(QObject* parent = nullptr) : QSyntaxHighlighter(parent) {}

  QQuickTextDocument* quickDocument() const { return quickDocument_; }
  void setQuickDocument(QQuickTextDocument* document);
  QStringList names() const { return names_; }
  void setNames(const QStringList& names);
  QColor color() const { return color_; }
  void setColor(const QColor& color);

 Q_SIGNALS:
  void documentChanged();
  void namesChanged();
  void colorChanged();

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QPointer<QQuickTextDocument> quickDocument_;
  QStringList names_;
  QColor color_ = QColor(0x03, 0x95, 0xCC);
};

}  // namespace quorvel
