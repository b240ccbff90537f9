#pragma once

#include "features/compose/compose_page_state.h"

namespace quorvel {

// The page shown once the post has been handed to the upload: its button
// returns to the channel page or to the home feed's All tab.
class PostCreateSuccessState : public ComposePageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString channelName READ channelName NOTIFY attached)
  // The congratulation naming the channel.
  Q_PROPERTY(QString message READ message NOTIFY attached)

 public:
  using ComposePageState::ComposePageState;
  QString channelName() const;
  QString message() const {
    return AccountPageState::tr(QStringLiteral("5_0_share_and_edit_posts_congratulations_message"),
              {{QStringLiteral("Channel name"), channelName()}});
  }

  Q_INVOKABLE void leave();
};

// The start of a new post from the type picker: remembers the type (and the
// channel the picker was opened for) and opens step 1.
class PostTypePickerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* router READ routerObject WRITE setRouterObject NOTIFY routerChanged)
  // The six post types, top to bottom: type, labelKey.
  Q_PROPERTY(QVariantList rows READ rows CONSTANT)

 public:
  using QObject::QObject;
  QObject* routerObject() const { return router_; }
  void setRouterObject(QObject* router);
  QVariantList rows() const;

  // For a channel page's picker (none for the home feed's).
  std::optional<ChannelModel> channel;

  Q_INVOKABLE void startPostOfType(const QString& type);

 Q_SIGNALS:
  void routerChanged();

 private:
  QPointer<core::StackRouter> router_;
};

}  // namespace quorvel
