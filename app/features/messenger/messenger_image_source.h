#pragma once

#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "features/account/account_page_state.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

// The address of a messenger attachment's picture for an image view: the
// stored one, else asked of the messenger API once (and again at once while
// that fails and the view is shown), which stores it for every view of the
// same attachment. Reaches the app through the page state it is given.
class MessengerImageSource : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quorvel::AccountPageState* pageState READ pageState WRITE setPageState NOTIFY changed)
  Q_PROPERTY(QString attachmentId READ attachmentId WRITE setAttachmentId NOTIFY changed)
  // A picture's address is watched and resolved; a file card's only on a tap.
  Q_PROPERTY(bool picture READ picture WRITE setPicture NOTIFY changed)
  Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)
  // The stored address failed to load from the store.
  Q_PROPERTY(bool failed READ failed NOTIFY urlChanged)

 public:
  explicit MessengerImageSource(QObject* parent = nullptr) : QObject(parent) {}
  ~MessengerImageSource() override;

  AccountPageState* pageState() const { return pageState_; }
  void setPageState(AccountPageState* state);
  QString attachmentId() const { return attachmentId_; }
  void setAttachmentId(const QString& id);
  bool picture() const { return picture_; }
  void setPicture(bool on) {
    if (picture_ == on) return;
    picture_ = on;
    Q_EMIT changed();
    start();
  }
  QUrl url() const { return url_; }
  bool failed() const { return failed_; }

  // A file attachment's card: asks for its address every time and opens it
  // outside the application.
  Q_INVOKABLE void openFile();

 Q_SIGNALS:
  void changed();
  void urlChanged();

 private:
  void start();
  void resolve();

  QPointer<AccountPageState> pageState_;
  QString attachmentId_;
  QUrl url_;
  bool failed_ = false;
  bool picture_ = true;
  bool stored_ = false;
  bool resolving_ = false;
  core::Subscription subscription_;
  core::ProviderSubscription resolution_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
