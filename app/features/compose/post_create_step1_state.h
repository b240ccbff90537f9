#pragma once

#include "features/compose/compose_page_state.h"

#include <QCoroTask>

namespace quorvel {

// Step 1 of composing: whether the member may post at all (GET
// /api/posts/create), then the sharing and image consent that become the
// post's options.
class PostCreateStep1State : public ComposePageState {
  Q_OBJECT
  QML_ELEMENT
  // "loading", "error", "allowed" or "refused".
  Q_PROPERTY(QString permission READ permission NOTIFY permissionChanged)
  Q_PROPERTY(QString sharing READ sharing NOTIFY answersChanged)
  Q_PROPERTY(QString images READ images NOTIFY answersChanged)
  Q_PROPERTY(bool imagesAsked READ imagesAsked NOTIFY answersChanged)
  Q_PROPERTY(bool consentComplete READ consentComplete NOTIFY answersChanged)

 public:
  explicit PostCreateStep1State(QObject* parent = nullptr);

  QString permission() const { return permission_; }
  QString sharing() const;
  QString images() const;
  bool imagesAsked() const;
  bool consentComplete() const;

  Q_INVOKABLE void chooseSharing(const QString& answer);
  Q_INVOKABLE void chooseImages(const QString& answer);
  // Next: the options stored, step 2 opened.
  Q_INVOKABLE void next();
  // Previous or the platform's back: leaves at once while no options are
  // stored (and while the permission is not known to be given), else asks.
  Q_INVOKABLE void back();
  // The retry button of the network error: asks the server again.
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void permissionChanged();
  void answersChanged();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> askPermission();
  void setPermission(const QString& value);

  QString permission_ = QStringLiteral("loading");
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
