#pragma once

#include "core/async/timer_handle.h"
#include "core/net/connectivity.h"
#include "core/net/pusher_channels_client.h"
#include "core/providers/providers.h"
#include "core/reactive/stream.h"
#include "core/reactive/stream_controller.h"
#include "core/reactive/subscription.h"

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class AppConfig;

// The realtime link's configuration (MESSAGING_REVERB_* falling back to REVERB_*).
struct ReverbConfig {
  QString appKey;
  QString host;
  int port = 443;
  bool useTLS = true;
  QString authEndpoint;
  bool debug = false;
  static ReverbConfig fromConfig(const AppConfig& config);
};
// A messaging base URL, a host and an app key are all set.
bool isMessagingRealtimeConfigured(const AppConfig& config);

// What a registration's callback receives; client events carry their sender.
struct ReverbChannelEvent {
  QString event;
  QVariantMap data;
  std::optional<QString> userId;
};

// Incoming frames read before the protocol client sees them.
struct ReverbClientEventFrame {
  QString channel;
  QString event;
  QJsonValue data = QJsonValue(QJsonValue::Undefined);
  std::optional<QString> userId;
};
enum class ReverbPresenceFrameKind { roster, added, removed };
QString reverbPresenceFrameKindName(ReverbPresenceFrameKind kind);
struct ReverbPresenceFrame {
  QString channel;
  ReverbPresenceFrameKind kind = ReverbPresenceFrameKind::roster;
  QSet<QString> ids;
};
std::optional<ReverbPresenceFrame> parseReverbPresenceFrame(const core::PusherFrame& frame);
std::optional<ReverbClientEventFrame> parseReverbClientEventFrame(const core::PusherFrame& frame);
// Any value as a map with text keys: objects as they are, JSON text holding
// an object decoded, everything else empty.
QVariantMap normaliseReverbData(const QJsonValue& value);

class ReverbClient;

// One channel the application wants: attached whenever the link is up.
class ReverbChannelSubscription {
 public:
  ReverbChannelSubscription(ReverbClient* owner, QString channel, bool presence,
                            std::function<void(const ReverbChannelEvent&)> callback);
  const QString& channelName() const { return channel_; }
  bool isPresence() const { return presence_; }
  // The members of a presence channel (user ids); replaced on every roster frame.
  const QSet<QString>& members() const { return members_; }
  core::Stream<QSet<QString>> membersChanges() const { return membersChanges_.stream(); }
  void unsubscribe();
  void whisperTyping(const QVariantMap& data);
  bool isThreadPresenceSubscribed() const;

 private:
  friend class ReverbClient;
  void setMembers(QSet<QString> members);
  ReverbClient* owner_;
  QString channel_;
  bool presence_;
  std::function<void(const ReverbChannelEvent&)> callback_;
  core::Subscription listener_;
  QSet<QString> members_;
  core::StreamController<QSet<QString>> membersChanges_;
};

// The realtime link of messaging: one connection to the Pusher-protocol
// server through the process's protocol client, the channels that the user
// channel and thread presence register, and whether it is connected with
// which socket id. Reconnects on its own, after the network comes back and
// when the application returns to the foreground. UI thread only.
//
// Lifetime: the client is owned by messagingReverbClientProvider; the
// protocol client's callbacks, header provider and frame tap reach it only
// through the process's current client, which the destructor clears, so
// nothing calls into a client that is gone.
class ReverbClient {
 public:
  using TokenReader = std::function<QCoro::Task<std::optional<QString>>()>;
  ReverbClient(ReverbConfig config, TokenReader tokenReader, std::shared_ptr<core::Connectivity> connectivity);
  ~ReverbClient();
  ReverbClient(const ReverbClient&) = delete;
  ReverbClient& operator=(const ReverbClient&) = delete;

  // The most recently built client that is not disposed.
  static ReverbClient* current();

  const ReverbConfig& config() const { return config_; }
  core::PusherChannelsClient& protocol() const { return *pusher_; }
  QCoro::Task<void> connect();
  QCoro::Task<void> reconnectReverb();
  void disconnect();
  void dispose();

  std::shared_ptr<ReverbChannelSubscription> subscribe(const QString& channel,
                                                       std::function<void(const ReverbChannelEvent&)> callback,
                                                       bool presence = false);
  std::shared_ptr<ReverbChannelSubscription> registration(const QString& channel) const;
  std::optional<QString> currentSocketId() const;
  bool connected() const { return connected_; }
  core::Stream<bool> connectedChanges() const { return connectedChanges_.stream(); }
  std::chrono::milliseconds resubscribeDelay() const { return resubscribeDelay_; }

  // The frame tap (applied before the protocol client sees the frame).
  void tap(const core::PusherFrame& frame);
  void log(const QString& message) const;

 private:
  friend class ReverbChannelSubscription;
  void setConnected(bool value);
  void attach(const std::shared_ptr<ReverbChannelSubscription>& registration);
  void dropAllChannels();
  void scheduleResubscribe();
  void resubscribe();
  void onConnectivity(core::ConnectivityResult result);
  void removeRegistration(ReverbChannelSubscription* registration);
  void applyPresence(const ReverbPresenceFrame& frame);

  ReverbConfig config_;
  TokenReader tokenReader_;
  std::shared_ptr<core::Connectivity> connectivity_;
  std::shared_ptr<core::PusherChannelsClient> pusher_;
  bool connected_ = false;
  core::StreamController<bool> connectedChanges_;
  QList<std::shared_ptr<ReverbChannelSubscription>> registrations_;
  core::Subscription connectivityListener_;
  std::optional<core::ConnectivityResult> lastConnectivity_;
  core::TimerHandle resubscribeTimer_;
  core::TimerHandle networkBackTimer_;
  std::chrono::milliseconds resubscribeDelay_{5000};
  bool wanted_ = false;
  bool reconnecting_ = false;
  bool offline_ = false;
  bool disposed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The realtime client: none when realtime is not configured or its
// configuration is refused; connects while a token is stored. Kept alive.
extern const core::Provider<std::shared_ptr<ReverbClient>> messagingReverbClientProvider;
extern const core::Provider<bool> messagingReverbConnectedProvider;
extern const core::Provider<bool> messagingReverbAvailableProvider;
// Disconnects the current client, if there is one (sign-out, before the
// provider is discarded).
void disconnectReverbClientIfAny(core::ProviderContainer& container);

}  // namespace quorvel
