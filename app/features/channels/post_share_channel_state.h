#pragma once

#include "data/models/channel_model.h"
#include "features/account/account_page_state.h"

#include <QVariant>

#include <memory>

namespace quorvel {

class CommunityService;

// The channel choice of the share flow: the channels visited recently and
// those joined (each asked once when the page opens), and a search that runs
// on every change of the text (no delay; an empty text asks nothing). A tile
// hands its channel to the opener's callback; closing is the callback's.
class PostShareChannelState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  // Each a list of tiles (channelTileData), or null while none has arrived or
  // after its request failed.
  Q_PROPERTY(QVariant recent READ recent NOTIFY listsChanged)
  Q_PROPERTY(QVariant joined READ joined NOTIFY listsChanged)
  Q_PROPERTY(QVariant results READ results NOTIFY listsChanged)

 public:
  using AccountPageState::AccountPageState;

  QString query() const { return query_; }
  void setQuery(const QString& query);
  QVariant recent() const { return tiles(recent_); }
  QVariant joined() const { return tiles(joined_); }
  QVariant results() const { return tiles(results_); }

  // A tile: the opener's callback gets the channel.
  Q_INVOKABLE void choose(const QString& channelId);
  // The close button and Escape.
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void queryChanged();
  void listsChanged();

 protected:
  void onAttached() override;

 private:
  static QVariant tiles(const std::optional<QList<ChannelModel>>& channels);
  static QCoro::Task<void> runList(QPointer<PostShareChannelState> self, std::shared_ptr<CommunityService> service,
                                   bool recent);
  static QCoro::Task<void> runSearch(QPointer<PostShareChannelState> self, std::shared_ptr<CommunityService> service,
                                     QString query);

  QString query_;
  std::optional<QList<ChannelModel>> recent_;
  std::optional<QList<ChannelModel>> joined_;
  std::optional<QList<ChannelModel>> results_ = QList<ChannelModel>();
  bool started_ = false;
};

}  // namespace quorvel
