#pragma once

#include "kit/url_launcher.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

// Opens the links a view taps, outside the application, through ExternalLinks
// (only https, http and mailto). A link that cannot be opened is passed to the
// top-level error guard, which logs or reports it; the user sees nothing.
class LinkOpener : public QObject {
  Q_OBJECT
  QML_ELEMENT

  // The translated general error text that starts a failure's text.
  Q_PROPERTY(QString generalErrorText READ generalErrorText WRITE setGeneralErrorText NOTIFY generalErrorTextChanged)

 public:
  explicit LinkOpener(QObject* parent = nullptr);

  // The launcher used from now on (not owned); null restores the system one.
  void setLauncher(UrlLauncher* launcher) { launcher_ = launcher ? launcher : &system_; }

  QString generalErrorText() const { return generalErrorText_; }
  void setGeneralErrorText(const QString& text);

  // A tapped link of LinkifiedText (its address and its shown text).
  Q_INVOKABLE void openLink(const QString& address, const QString& shownText);
  // An address of the application's own choice.
  Q_INVOKABLE void launchUrl(const QString& address);

 Q_SIGNALS:
  void generalErrorTextChanged();
  // A link could not be opened; the text is the one of the error.
  void failed(const QString& text);

 private:
  template <class F>
  void guarded(F&& action);

  SystemUrlLauncher system_;
  UrlLauncher* launcher_ = &system_;
  QString generalErrorText_;
};

}  // namespace quorvel
