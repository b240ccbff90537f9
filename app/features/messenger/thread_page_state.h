#pragma once

#include "core/async/timer_handle.h"
#include "data/models/thread_model.h"
#include "data/models/user_model.h"
#include "features/account/account_page_state.h"

#include <QStringList>
#include <QVariantList>

namespace quorvel {

// The page of one thread of the older messenger: its header with the other
// participants' names, whether the thread is stored (the message list shows
// only then; the composer works either way), and where its controls lead.
// Opened without a back button, closing it (the close icon, Escape) returns
// to the dashboard; a support chat focuses the composer 300 ms after it opens.
class ThreadPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString threadId READ threadId NOTIFY attached)
  Q_PROPERTY(bool isBackButton READ isBackButton NOTIFY attached)
  Q_PROPERTY(bool isChatWithSupport READ isChatWithSupport NOTIFY attached)
  Q_PROPERTY(bool loading READ loading NOTIFY threadChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY threadChanged)
  Q_PROPERTY(bool threadExists READ threadExists NOTIFY threadChanged)
  Q_PROPERTY(QString header READ header NOTIFY threadChanged)
  Q_PROPERTY(QStringList memberIds READ memberIds NOTIFY threadChanged)
  // The other participants: id, fullName, pictureId, avatarName.
  Q_PROPERTY(QVariantList others READ others NOTIFY threadChanged)
  // The shared backdrop of the pickers covers the page.
  Q_PROPERTY(bool backdrop READ backdrop NOTIFY backdropChanged)

 public:
  explicit ThreadPageState(QObject* parent = nullptr);

  QString threadId() const;
  bool isBackButton() const;
  bool isChatWithSupport() const;
  bool loading() const { return loading_; }
  QString errorText() const { return errorText_; }
  bool threadExists() const { return thread_.has_value(); }
  QString header() const { return header_; }
  QStringList memberIds() const { return thread_ ? thread_->memberIds() : QStringList(); }
  QVariantList others() const { return others_; }
  bool backdrop() const { return backdrop_; }

  // The close icon or the back button, and Escape: the dashboard, or the
  // page below when opened with a back button. Refused under the backdrop.
  Q_INVOKABLE void leave();
  Q_INVOKABLE void openSettings();

 Q_SIGNALS:
  void threadChanged();
  void backdropChanged();
  void focusComposer();

 protected:
  void onAttached() override;

 private:
  void rebuild();

  core::ProviderSubscription userSubscription_;
  core::ProviderSubscription threadSubscription_;
  core::ProviderSubscription backdropSubscription_;
  std::optional<UserModel> user_;
  std::optional<ThreadModel> thread_;
  bool loading_ = true;
  QString errorText_;
  QString header_;
  QVariantList others_;
  bool backdrop_ = false;
  core::TimerHandle focusTimer_;
};

// A person of the messenger as the pages show them.
QVariantMap messengerPersonRow(const MessageUserModel& user);

}  // namespace quorvel
