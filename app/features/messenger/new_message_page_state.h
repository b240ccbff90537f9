#pragma once

#include "core/async/timer_handle.h"
#include "data/models/message_user_model.h"
#include "features/account/account_page_state.h"

#include <QVariantList>

namespace quorvel {

// The new-message page of the older messenger: people are found by a server
// search that runs 500 ms after the member stops typing, collect as chips,
// and Next asks the server for their thread and opens it.
class NewMessagePageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(QString searchTerm READ searchTerm NOTIFY resultsChanged)
  // "loading", "error" or "data".
  Q_PROPERTY(QString resultsState READ resultsState NOTIFY resultsChanged)
  Q_PROPERTY(bool hasResults READ hasResults NOTIFY resultsChanged)
  Q_PROPERTY(QString resultsError READ resultsError NOTIFY resultsChanged)
  // The results without the people already chosen: id, fullName, country
  // (first letter upper-cased), pictureId, avatarName.
  Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
  Q_PROPERTY(QVariantList chosen READ chosen NOTIFY chosenChanged)
  Q_PROPERTY(bool creating READ creating NOTIFY creatingChanged)
  Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY creatingChanged)
  Q_PROPERTY(QString helpText READ helpText NOTIFY resultsChanged)
  Q_PROPERTY(bool showResultCard READ showResultCard NOTIFY resultsChanged)

 public:
  explicit NewMessagePageState(QObject* parent = nullptr);
  ~NewMessagePageState() override;

  QString query() const { return query_; }
  void setQuery(const QString& query);
  QString searchTerm() const { return searchTerm_; }
  QString resultsState() const;
  bool hasResults() const { return results_.has_value(); }
  QString resultsError() const { return error_; }
  QVariantList results() const;
  QVariantList chosen() const;
  bool creating() const { return creating_; }
  bool canGoNext() const { return !chosen_.isEmpty() && !creating_; }
  QString helpText() const;
  bool showResultCard() const;

  Q_INVOKABLE void choose(const QString& userId);
  Q_INVOKABLE void removeChosen(const QString& userId);
  Q_INVOKABLE void next();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void queryChanged();
  void resultsChanged();
  void chosenChanged();
  void creatingChanged();
  // The chip area should show its end.
  void chipsToEnd();

 protected:
  void onAttached() override;

 private:
  void search(const QString& term);
  QCoro::Task<void> create(QStringList ids);

  QString query_;
  QString searchTerm_;
  core::TimerHandle debounce_;
  core::ProviderSubscription results_sub_;
  bool loading_ = true;
  std::optional<QList<MessageUserModel>> results_;
  QString error_;
  QList<MessageUserModel> chosen_;
  bool creating_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
