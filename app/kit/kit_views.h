#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QSize>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// What the kit's views compute, for QML: initials, link runs, the shortened
// text of SeeMoreText, relative time labels. The views only lay out what this
// returns.
class KitViews : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Kit)
  QML_SINGLETON

  // Texts of the keys the kit names (relative time labels), by key; a key
  // missing here shows as itself.
  Q_PROPERTY(QVariantMap texts READ texts WRITE setTexts NOTIFY textsChanged)
  // The locale dates are written in.
  Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY textsChanged)
  // The folder of the application's assets (images/, vectors/); by default
  // data/assets beside the program.
  Q_PROPERTY(QString assetsPath READ assetsPath WRITE setAssetsPath NOTIFY assetsPathChanged)

 public:
  explicit KitViews(QObject* parent = nullptr);

  Q_INVOKABLE QString userInitials(const QVariant& name) const;

  // Rich text of LinkifiedText: plain runs escaped, links as anchors whose
  // href is the address to open, in the link colour, not underlined.
  Q_INVOKABLE QString linkifiedHtml(const QString& text, const QColor& linkColor) const;
  // The shown text of a link by its address (for the failure text).
  Q_INVOKABLE QString linkShownText(const QString& text, const QString& address) const;

  // SeeMoreText: the rich text shown and whether the see-more toggle follows.
  Q_INVOKABLE QString seeMoreHtml(const QString& text, const QString& highlight, bool expanded,
                                  const QColor& highlightBackground) const;
  Q_INVOKABLE bool seeMoreHasToggle(const QString& text) const;

  Q_INVOKABLE QString relativeTimeLabel(const QDateTime& time) const;

  // The size of a local picture as its file states it, read without decoding
  // it; an invalid size when the file is missing or not a picture.
  Q_INVOKABLE QSize pictureSize(const QUrl& source) const;

  QVariantMap texts() const { return texts_; }
  void setTexts(const QVariantMap& texts);
  QString localeName() const { return localeName_; }
  void setLocaleName(const QString& name);
  QString assetsPath() const { return assetsPath_; }
  void setAssetsPath(const QString& path);

 Q_SIGNALS:
  void textsChanged();
  void assetsPathChanged();

 private:
  QVariantMap texts_;
  QString localeName_;
  QString assetsPath_;
};

}  // namespace quorvel
