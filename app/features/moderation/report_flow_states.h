#pragma once

#include "data/models/report_model.h"
#include "features/moderation/moderation_page_state.h"

#include <QVariantList>

namespace quorvel {

// The first page of a report: one chip per reason, at most one chosen; the
// guidelines footer until a reason is chosen, then the reason's card.
class ReportReasonState : public ModerationPageState {
  Q_OBJECT
  QML_ELEMENT
  // [{name, title, description}] in the reasons' order.
  Q_PROPERTY(QVariantList reasons READ reasons CONSTANT)
  // The chosen reason's name; "" for none.
  Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
  Q_PROPERTY(QVariantMap selectedReason READ selectedReason NOTIFY selectedChanged)
  // The footer's runs: [{text, link, target}].
  Q_PROPERTY(QVariantList footerRuns READ footerRuns CONSTANT)

 public:
  using ModerationPageState::ModerationPageState;

  QVariantList reasons() const;
  QString selected() const { return selected_; }
  QVariantMap selectedReason() const;
  QVariantList footerRuns() const;

  // Chooses a reason, or clears the choice when it is the chosen one.
  Q_INVOKABLE void toggle(const QString& name);
  Q_INVOKABLE void next();
  // A footer link: "RulesLink" opens the ground rules; others do nothing.
  Q_INVOKABLE void openFooterLink(const QString& target);

 Q_SIGNALS:
  void selectedChanged();

 protected:
  void onAttached() override;

 private:
  QString selected_;
};

// The second page: the chosen reason, the details (at most 500 characters)
// and the send button.
class ReportDetailsState : public ModerationPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString reasonTitle READ reasonTitle NOTIFY attached)
  Q_PROPERTY(QString reasonDescription READ reasonDescription NOTIFY attached)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(QString counter READ counter NOTIFY textChanged)

 public:
  static constexpr int kMaxDetails = 500;
  using ModerationPageState::ModerationPageState;

  QString reasonTitle() const;
  QString reasonDescription() const;
  QString text() const { return text_; }
  // Text beyond 500 characters is not taken.
  void setText(const QString& text);
  QString counter() const;

  // Sends the report; then the dashboard with the received page above it.
  // A failure goes to the error guard and the page stays as it is.
  Q_INVOKABLE void send();

 Q_SIGNALS:
  void textChanged();
  void sent();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> submit(QPointer<ReportDetailsState> self, core::ProviderContainer* container, QString id,
                                  ReportableType kind, ReportReason reason, QString details);
  QString text_;
};

}  // namespace quorvel
