#pragma once

#include "core/async/timer_handle.h"
#include "features/compose/compose_page_state.h"

#include <QCoroTask>
#include <QVariantList>

namespace quorvel {

// Step 3 of composing: the channel that receives the post, from the recently
// visited ones or by search, and Finished, which stores the pending post.
class PostCreateStep3State : public ComposePageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString query READ query NOTIFY queryChanged)
  // "recent" (the heading and the recent list), "results", "none" (the
  // no-results text) or "empty" (nothing).
  Q_PROPERTY(QString listKind READ listKind NOTIFY listChanged)
  // Each channel: id, name, selected, memberCount.
  Q_PROPERTY(QVariantList channels READ channels NOTIFY listChanged)
  Q_PROPERTY(bool canFinish READ canFinish NOTIFY listChanged)
  Q_PROPERTY(bool finishing READ finishing NOTIFY finishingChanged)

 public:
  explicit PostCreateStep3State(QObject* parent = nullptr);

  static constexpr std::chrono::milliseconds kSearchQuiet{500};

  QString query() const;
  QString listKind() const;
  QVariantList channels() const;
  bool canFinish() const;
  bool finishing() const { return finishing_; }

  Q_INVOKABLE void setQuery(const QString& text);
  // A tap on the channel at this row of the list shown.
  Q_INVOKABLE void choose(int index);
  Q_INVOKABLE void finish();

 Q_SIGNALS:
  void queryChanged();
  void listChanged();
  void finishingChanged();

 protected:
  void onAttached() override;

 private:
  QList<ChannelModel> shown() const;
  QCoro::Task<void> loadRecent();
  QCoro::Task<void> search(QString query, int generation);
  QCoro::Task<void> submit();
  void applyQuery(const QString& query);

  QString effectiveQuery_;
  QList<ChannelModel> recent_;
  std::optional<QList<ChannelModel>> results_;
  int generation_ = 0;
  bool finishing_ = false;
  core::TimerHandle debounce_;
};

}  // namespace quorvel
