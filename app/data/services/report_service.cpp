/*
 * Connects the moderation pages and the report form to the report repository. Service methods
 * forward to the remote side, and a message report is first completed with the locally stored
 * message. Providers on top hold the queue pages, single reports and a count that is polled while
 * someone listens. Taking a decision does not refresh them; the invalidate functions at the end do
 * that and have to be called separately.
 */
#include "data/services/report_service.h"

#include "core/async/clock.h"
#include "core/async/timer_handle.h"
#include "core/async/unawaited.h"
#include "data/api/user_notifier.h"
#include "data/services/messenger_local_repository.h"

#include <QSet>

#include <chrono>
#include <stdexcept>

namespace quorvel {

namespace {
constexpr std::chrono::seconds kReportCountInterval{60};
}  // namespace

namespace {

// The stored message of the older messenger, as a report carries it.
QCoro::Task<std::optional<ReportedMessage>> findReportedMessage(core::ProviderContainer* container, qint64 id) {
  std::shared_ptr<MessengerLocalRepository> local = container->read(messengerLocalRepositoryProvider);
  const std::optional<MessageModel> message = co_await local->findMessengerMessage(id);
  // No stored message is an ordinary result, and the report is then sent without its content.
  if (!message) co_return std::nullopt;
  co_return ReportedMessage{.id = message->id(),
                            .textContent = message->textContent(),
                            .senderId = message->senderId(),
                            .messageThreadId = message->messageThreadId(),
                            .date = message->date()};
}

}  // namespace

const core::Provider<MessengerMessageLookup> messengerMessageLookupProvider(
    QStringLiteral("messengerMessageLookupProvider"), [](const core::Ref& ref) -> MessengerMessageLookup {
      // The store is opened when a message is reported, not when the service is made.
      core::ProviderContainer* container = &ref.container();
      // The lookup holds a bare pointer to the container, so it may be called only while that
      // container exists.
      return [container](qint64 id) { return findReportedMessage(container, id); };
    });

const core::Provider<std::shared_ptr<ReportService>> reportServiceProvider(
    QStringLiteral("reportServiceProvider"), [](const core::Ref& ref) {
      return std::make_shared<ReportService>(ref.watch(reportRemoteRepositoryProvider),
                                             ref.watch(messengerMessageLookupProvider));
    });

QCoro::Task<MetaPage<ReportModel>> ReportService::fetchReports(int page) {
  // Holding the repository in the frame keeps it alive across the await even if the service goes
  // away. The methods below repeat this.
  std::shared_ptr<ReportRemoteRepository> remote = remote_;
  co_return co_await remote->fetchReportsPage(page);
}

QCoro::Task<ReportModel> ReportService::fetchReport(QString reportId) {
  std::shared_ptr<ReportRemoteRepository> remote = remote_;
  co_return co_await remote->getReport(std::move(reportId));
}

QCoro::Task<void> ReportService::acceptReport(ReportModel report) {
  std::shared_ptr<ReportRemoteRepository> remote = remote_;
  co_await remote->acceptReport(report.id());
}

QCoro::Task<void> ReportService::declineReport(ReportModel report) {
  std::shared_ptr<ReportRemoteRepository> remote = remote_;
  co_await remote->declineReport(report.id());
}

QCoro::Task<void> ReportService::deleteReport(ReportModel report) {
  std::shared_ptr<ReportRemoteRepository> remote = remote_;
  co_await remote->deleteReport(report.id());
}

QCoro::Task<int> ReportService::fetchReportCount() {
  std::shared_ptr<ReportRemoteRepository> remote = remote_;
  co_return co_await remote->fetchReportCount();
}

// Posts, comments and profiles are sent from within the switch and return there. Only a message
// leaves the switch and runs the lookup that follows.
QCoro::Task<void> ReportService::submitReport(QString id, ReportableType reportableType, ReportReason reason,
                                              QString details) {
  std::shared_ptr<ReportRemoteRepository> remote = remote_;
  QJsonObject body{{QStringLiteral("type"), reason.value()}, {QStringLiteral("details"), details}};
  switch (reportableType) {
    case ReportableType::post:
      co_await remote->reportPost(id, body);
      co_return;
    case ReportableType::comment:
      co_await remote->reportComment(id, body);
      co_return;
    case ReportableType::profile:
      co_await remote->reportProfile(id, body);
      co_return;
    case ReportableType::message:
      break;
  }
  bool numeric = false;
  // The lookup needs a 64-bit integer: "42" becomes 42, while an empty id, letters or a number out
  // of range throw before anything is sent.
  const qint64 messageId = id.toLongLong(&numeric);
  if (!numeric) throw std::invalid_argument("A message report needs the message's numeric id, not \"" + id.toStdString() + "\"");
  // A copy of the callable stays in the frame, so it does not depend on the service during the
  // await.
  MessengerMessageLookup find = findMessage_;
  const std::optional<ReportedMessage> message = co_await find(messageId);
  // Adds the message's content when the device has it; otherwise the report still goes out with
  // its type and details.
  if (message) {
    // The date travels as milliseconds since the Unix epoch, so one second past it is 1000.
    body.insert(QStringLiteral("message"),
                QJsonObject{{QStringLiteral("id"), message->id()},
                            {QStringLiteral("textContent"), message->textContent()},
                            {QStringLiteral("senderId"), message->senderId()},
                            {QStringLiteral("messageThreadId"), message->messageThreadId()},
                            {QStringLiteral("date"), message->date().toMSecsSinceEpoch()}});
  }
  co_await remote->reportMessage(id, body);
}

namespace {

// The page numbers of the queue asked for so far, so that a decision can
// invalidate every page.
QSet<int>& reportIndexPages() {
  // Lives as long as the process and is shared by all containers; page numbers are added and not
  // removed. A number in the set therefore does not mean that a given container holds that page.
  static QSet<int> pages;
  return pages;
}

}  // namespace

const core::ProviderFamily<int, core::FutureProvider<MetaPage<ReportModel>>> reportIndexProvider(
    QStringLiteral("reportIndexProvider"), [](const QString& name, const int& page) {
      // Recorded when the page's provider is built, before its first load, so a page that fails to
      // load can be invalidated too.
      reportIndexPages().insert(page);
      return std::make_unique<core::FutureProvider<MetaPage<ReportModel>>>(
          name, [page](core::Ref ref) -> QCoro::Task<MetaPage<ReportModel>> {
            std::shared_ptr<ReportService> service = ref.watch(reportServiceProvider);
            auto task = service->fetchReports(page);
            co_return co_await std::move(task);
          },
          // A failed page stays failed until the queue is refreshed.
          core::ProviderOptions{.retry = false});
    });

const core::ProviderFamily<QString, core::FutureProvider<ReportModel>> reportShowProvider =
    core::futureProviderFamily<QString, ReportModel>(
        QStringLiteral("reportShowProvider"), [](core::Ref ref, QString id) -> QCoro::Task<ReportModel> {
          std::shared_ptr<ReportService> service = ref.watch(reportServiceProvider);
          auto task = service->fetchReport(id);
          co_return co_await std::move(task);
        },
        // A report that failed to load stays failed until it is asked again.
        {.retry = false});

namespace {

// One run of the count: the sink it feeds and the timer of its next request,
// cancelled when the run stops.
struct ReportCountPoll {
  core::ProviderContainer* container = nullptr;
  core::Sink<int> sink;
  core::TimerHandle next;
  // Set when the subscription is cancelled. The poll tests it again after points where a cancel
  // may have come in between.
  bool stopped = false;
};

// Asks for the count and emits it, then asks again after the interval while
// the run is listened to; the first failure ends it without a word.
QCoro::Task<void> pollReportCount(std::shared_ptr<ReportCountPoll> poll) {
  if (poll->stopped) co_return;
  int count = 0;
  try {
    std::shared_ptr<ReportService> service = poll->container->read(reportServiceProvider);
    count = co_await service->fetchReportCount();
  } catch (...) {
    // No timer is set and the sink stays open, so listeners keep the last count they received. A
    // new subscription starts a new run.
    co_return;
  }
  // The listener may have left while the request was under way, in which case the count is
  // dropped.
  if (poll->stopped || !poll->sink.isActive()) co_return;
  poll->sink.add(count);
  // Delivering the count can make the listener cancel at once; setting a timer after that would
  // revive a stopped run.
  if (poll->stopped) co_return;
  // The poll owns the timer, so a strong pointer in the timer's callback would form a cycle and
  // keep both alive.
  std::weak_ptr<ReportCountPoll> weak = poll;
  // The interval starts after the answer, so requests of one run do not overlap: an answer that
  // takes 2 seconds puts the next request about 62 seconds after the previous one.
  poll->next = core::clock().singleShot(kReportCountInterval, [weak] {
    if (auto alive = weak.lock()) core::unawaited(pollReportCount(alive), QStringLiteral("Report count: "));
  });
}

}  // namespace

const core::StreamProvider<int> reportCountProvider(QStringLiteral("reportCountProvider"), [](const core::Ref& ref) {
  const std::optional<UserModel> user = ref.watch(userProvider);
  // Without a user or the permission, the stream gives a single 0 and closes, and no request is
  // made. Watching the user means a sign-in or a change of permissions builds the stream anew.
  if (!user || !user->hasPermission(Permission::view_moderation_reports)) {
    return core::Stream<int>::fromSource([](core::Sink<int> sink) {
      sink.add(0);
      sink.close();
      return core::Subscription();
    });
  }
  core::ProviderContainer* container = &ref.container();
  return core::Stream<int>::fromSource([container](core::Sink<int> sink) {
    auto poll = std::make_shared<ReportCountPoll>();
    poll->container = container;
    poll->sink = sink;
    core::unawaited(pollReportCount(poll), QStringLiteral("Report count: "));
    // This captured pointer keeps the poll alive between requests, when the timer holds only a
    // weak one. Cancelling sets the flag for a request still under way and drops the timer for one
    // not yet sent.
    return core::Subscription([poll] {
      poll->stopped = true;
      poll->next = core::TimerHandle();
    });
  });
});

void invalidateReportPages(core::ProviderContainer& container) {
  for (const int page : std::as_const(reportIndexPages())) {
    const auto& member = reportIndexProvider(page);
    // Pages asked for elsewhere or since released are skipped: with 1 and 3 recorded but only 1
    // held here, only page 1 is invalidated.
    if (container.exists(member)) container.invalidate(member);
  }
}

// A decision can change the queue, the report itself and the open count, so all three are
// invalidated together. Invalidating the count also brings back polling that had ended on a
// failure, once it is listened to again.
void invalidateReportData(core::ProviderContainer& container, const QString& reportId) {
  invalidateReportPages(container);
  container.invalidate(reportShowProvider(reportId));
  container.invalidate(reportCountProvider);
}

}  // namespace quorvel
