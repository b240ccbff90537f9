#pragma once

#include "features/channel_admin/channel_admin_page_state.h"

namespace quorvel {

// The tabbed edit page: the channel as the opener had it, and the tab shown.
class ChannelEditState : public ChannelAdminPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
  // An upload of the Photos tab runs: going back is refused.
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

 public:
  using ChannelAdminPageState::ChannelAdminPageState;
  QStringList tabLabels() const;
  bool busy() const;
  // Until the channel page exists, its invite and members pages open from here.
  Q_INVOKABLE void openInvite();
  Q_INVOKABLE void openMembers();

 Q_SIGNALS:
  void busyChanged();

 protected:
  void onAttached() override;

 private:
  core::ProviderSubscription backdrop_;
};

// The Info tab: the cached channel's name and description, each with its
// editing page.
class ChannelEditInfoState : public ChannelAdminPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  using ChannelAdminPageState::ChannelAdminPageState;
  Q_INVOKABLE void editName();
  Q_INVOKABLE void editAbout();

 protected:
  void onAttached() override;

 private:
  QString channelId_;
};

// The name page and the description ("About the channel") page: the text
// starts as the cached value; Save sends the whole channel with the typed
// text, untrimmed, and leaves on success. The back arrow asks before
// dropping a change.
class ChannelEditTextState : public ChannelAdminPageState {
  Q_OBJECT
  QML_ELEMENT
  // "name" or "description"; set by the page.
  Q_PROPERTY(QString field READ field WRITE setField NOTIFY fieldChanged)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(int count READ count NOTIFY textChanged)
  Q_PROPERTY(bool changed READ isChanged NOTIFY textChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)

 public:
  static constexpr int kMaxDescription = 300;
  using ChannelAdminPageState::ChannelAdminPageState;

  QString field() const { return field_; }
  void setField(const QString& field);
  QString text() const { return text_; }
  // The description is cut to 300 characters.
  void setText(const QString& text);
  int count() const { return int(text_.size()); }
  bool isChanged() const { return started_ && text_ != start_; }
  bool saving() const { return saving_; }
  bool canSave() const { return !saving_ && isChanged() && !text_.isEmpty(); }

  Q_INVOKABLE void save();
  // Cancel: leaves at once.
  Q_INVOKABLE void cancel();
  // The back arrow: leaves at once without a change, else asks.
  Q_INVOKABLE void back();

 Q_SIGNALS:
  void fieldChanged();
  void textChanged();
  void savingChanged();
  void stateChanged();

 protected:
  void onAttached() override;

 private:
  bool isName() const { return field_ == QLatin1String("name"); }
  void startFrom(const ChannelModel& channel);
  void setSaving(bool saving);
  void leave();
  static QCoro::Task<void> saveText(QPointer<ChannelEditTextState> self, core::ProviderContainer* container,
                                    ChannelModel channel, QString text, bool name);

  QString field_ = QStringLiteral("name");
  QString text_;
  QString start_;
  bool started_ = false;
  bool saving_ = false;
};

}  // namespace quorvel
