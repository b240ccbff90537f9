#pragma once

#include "features/channel_admin/channel_admin_page_state.h"

namespace quorvel {

// The new-channel page: a name and a description (at most 300 characters),
// both sent as typed; Create replaces the page with the new channel's page.
class ChannelCreateState : public ChannelAdminPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
  Q_PROPERTY(bool creating READ creating NOTIFY changed)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)

 public:
  static constexpr int kMaxDescription = 300;
  using ChannelAdminPageState::ChannelAdminPageState;

  QString name() const { return name_; }
  void setName(const QString& name);
  QString description() const { return description_; }
  // A longer text is cut to 300 characters.
  void setDescription(const QString& description);
  bool creating() const { return creating_; }
  bool canCreate() const { return !creating_ && !name_.isEmpty() && !description_.isEmpty(); }

  Q_INVOKABLE void create();

 Q_SIGNALS:
  void changed();

 private:
  static QCoro::Task<void> createChannel(QPointer<ChannelCreateState> self, core::ProviderContainer* container,
                                         QString name, QString description);

  QString name_;
  QString description_;
  bool creating_ = false;
};

}  // namespace quorvel
