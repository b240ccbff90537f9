#pragma once

#include "core/providers/providers.h"
#include "data/models/region_summary_model.h"
#include "features/account/account_page_state.h"

#include <QVariantList>
#include <QVariantMap>

namespace quorvel {

// The regions of the Discover page: the world map's summaries by slug and one
// card per region option, from the freshest summaries at hand (the server's,
// else the cache's). Opening a region shows the Global tab filtered to it.
class RegionsOverviewState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // The number of people viewing live news; below 0 while unknown.
  Q_PROPERTY(int viewerCount READ viewerCount NOTIFY viewerCountChanged)
  // Slug to {live, periodCount, label}.
  Q_PROPERTY(QVariantMap mapSummaries READ mapSummaries NOTIFY summariesChanged)
  // Cards in option order: slug, label, live, countries [{name, iso}],
  // headline, meta, prayers, praises, storiesLabel, quiet.
  Q_PROPERTY(QVariantList cards READ cards NOTIFY summariesChanged)
  // "skeleton", "error" or "ready".
  Q_PROPERTY(QString sectionState READ sectionState NOTIFY summariesChanged)
  Q_PROPERTY(QString mapLabel READ mapLabel NOTIFY summariesChanged)

 public:
  explicit RegionsOverviewState(QObject* parent = nullptr);

  QVariantMap mapSummaries() const { return mapSummaries_; }
  QVariantList cards() const { return cards_; }
  QString sectionState() const { return sectionState_; }
  QString mapLabel() const { return mapLabel_; }

  // source: "map" or "card".
  Q_INVOKABLE void openRegion(const QString& slug, const QString& source);

 Q_SIGNALS:
  void viewerCountChanged();
  void summariesChanged();

 public:
  int viewerCount() const { return viewerCount_; }

 protected:
  void onAttached() override;

 private:
  core::ProviderSubscription viewers_;
  int viewerCount_ = -1;
  void rebuild();

  core::ProviderSubscription remote_;
  core::ProviderSubscription cached_;
  core::AsyncValue<QList<RegionSummaryModel>> remoteValue_ = core::AsyncValue<QList<RegionSummaryModel>>::loading();
  core::AsyncValue<QList<RegionSummaryModel>> cachedValue_ = core::AsyncValue<QList<RegionSummaryModel>>::loading();
  QVariantMap mapSummaries_;
  QVariantList cards_;
  QString sectionState_ = QStringLiteral("skeleton");
  QString mapLabel_;
};

}  // namespace quorvel
