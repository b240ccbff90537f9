/*
 * Loads one report by the id in the route's arguments and turns it into the strings and maps that
 * QML binds to. The getters keep nothing: they read reportShowProvider anew, directly or through
 * report(), and changed() tells bindings to read again. state() sorts the outcome of the load,
 * layout() picks the card and view() fills it, using layout() for its headings. Decision and
 * deletion first ask through a dialog, then run as static coroutines that hold the report by value
 * and the page through a QPointer, because the page may go while a request is under way.
 */
#include "features/moderation/moderation_report_detail_state.h"

#include "core/http/request_error.h"
#include "core/log/log.h"
#include "data/services/post_service.h"
#include "data/services/report_service.h"
#include "env/navigation/args/moderation_report_detail_route_args.h"
#include "features/moderation/report_texts.h"
#include "features/post/post_helper.h"

namespace quorvel {

namespace {

QVariantMap detailPerson(const std::optional<ConnectionModel>& person, const QDateTime& date) {
  return {{QStringLiteral("id"), person ? person->id() : QString()},
          {QStringLiteral("name"), person ? person->fullName() : QString()},
          {QStringLiteral("pictureId"), person ? person->profilePictureId().value_or(QString()) : QString()},
          {QStringLiteral("date"), reportDateTimeText(date)}};
}

// Works on its own copy, so "open" comes back as "Open". The empty check is needed because at(0)
// must not be called on an empty string.
QString detailCapitalised(QString text) {
  if (!text.isEmpty()) text[0] = text.at(0).toUpper();
  return text;
}

// An exception_ptr can only be examined by throwing it again, so the error is rethrown and caught
// here. It must not be null; state() calls this only after hasError(). A RequestError with status
// 404 gives true, one with status 500 or another kind of exception gives false.
bool detailNotFound(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const core::RequestError& failure) {
    return failure.status() == 404;
  } catch (...) {
    return false;
  }
}

}  // namespace

QString ModerationReportDetailState::reportId() const {
  const auto* a = args<ModerationReportDetailRouteArgs>();
  return a ? a->reportId() : QString();
}

void ModerationReportDetailState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  // The queued call puts changed() off until control is back in the event loop, so bindings don't
  // read the provider again from inside its own notification. With this object as the context, a
  // call still waiting is dropped if the page is destroyed.
  subscriptions_.push_back(c->listen(reportShowProvider(reportId()), [this](const auto*, const auto&) {
    QMetaObject::invokeMethod(this, &ModerationReportDetailState::changed, Qt::QueuedConnection);
  }));
  Q_EMIT changed();
}

std::optional<ReportModel> ModerationReportDetailState::report() const {
  core::ProviderContainer* c = container();
  if (!c) return std::nullopt;
  const auto value = c->read(reportShowProvider(reportId()));
  // An error counts once loading has stopped. While a failed report is being fetched again,
  // valueOrNull() decides, so an earlier copy, if there is one, stays on the page.
  if (value.hasError() && !value.isLoading()) return std::nullopt;
  return value.valueOrNull();
}

QString ModerationReportDetailState::state() const {
  core::ProviderContainer* c = container();
  if (!c) return QStringLiteral("loading");
  const auto value = c->read(reportShowProvider(reportId()));
  // During a retry the error may still be set, but loading makes it not count: the result is then
  // "loaded" if an older value is held and "loading" if not.
  if (value.hasError() && !value.isLoading()) {
    // Only the server's "not found" means the report is gone; anything else can be tried again.
    return detailNotFound(value.error()) ? QStringLiteral("deleted") : QStringLiteral("error");
  }
  return value.hasValue() ? QStringLiteral("loaded") : QStringLiteral("loading");
}

QString ModerationReportDetailState::errorText() const {
  core::ProviderContainer* c = container();
  if (!c) return {};
  const auto value = c->read(reportShowProvider(reportId()));
  return value.hasError() ? core::errorText(value.error()) : QString();
}

QString ModerationReportDetailState::status() const {
  const std::optional<ReportModel> r = report();
  return r ? core::enumValueName(r->status()) : QString();
}

QString ModerationReportDetailState::layout() const {
  const std::optional<ReportModel> r = report();
  if (!r) return {};
  // The order decides. Status comes first, so an accepted report on a post is "closed" and not
  // "post". The new_post test comes before the plain post test, which would otherwise catch those
  // reports as well. An open report with no post, comment or profile ends as "gone".
  if (r->status() != ReportStatus::open) return QStringLiteral("closed");
  if (r->post() && r->type() == ReportType::new_post) return QStringLiteral("newPost");
  if (r->post()) return QStringLiteral("post");
  if (r->comment()) return QStringLiteral("comment");
  if (r->profile()) return QStringLiteral("profile");
  return QStringLiteral("gone");
}

// Builds a fresh map on each read. Some keys depend on the report: the post keys need a post,
// "channel" a post that has one, "comment" a comment and no post, "closedSentence" and "outcome" a
// report that is no longer open. Whoever reads the map must expect them to be missing.
QVariantMap ModerationReportDetailState::view() const {
  const std::optional<ReportModel> r = report();
  if (!r) return {};
  const QString me = userId();
  QVariantMap view;
  view.insert(QStringLiteral("statusLabel"), detailCapitalised(core::enumValueName(r->status())));
  const std::optional<ReportReason> reason = reportReasonOf(r->type());
  view.insert(QStringLiteral("reasonHeading"),
              QStringLiteral("As ") + (reason ? label(reason->titleKey()) : QString()));
  view.insert(QStringLiteral("reasonText"), reason ? label(reason->descriptionKey()) : QString());
  view.insert(QStringLiteral("detailsHeading"),
              QStringLiteral("Details entered by ") + (r->reporter() ? r->reporter()->fullName() : QString()));
  // Details of blanks only say as little as none.
  const bool hasDetails = r->details() && !r->details()->trimmed().isEmpty();
  view.insert(QStringLiteral("detailsText"), hasDetails ? *r->details() : QStringLiteral("No details have been entered."));

  QDateTime contentDate = r->createdAt();
  if (r->post()) {
    const PostModel& post = *r->post();
    contentDate = post.createdAt();
    view.insert(QStringLiteral("postId"), post.id());
    view.insert(QStringLiteral("postBody"), post.body());
    view.insert(QStringLiteral("postType"), post.typeString());
    view.insert(QStringLiteral("postImageId"), post.images().isEmpty() ? QString() : post.images().first().id());
    view.insert(QStringLiteral("postMedia"), int(post.images().size() + post.videos().size() + post.files().size()));
    if (post.channel().has_value()) {
      const ChannelModel& channel = *post.channel();
      // Whatever isn't exactly "private" is shown as public. A private channel whose country is
      // "Norway" gets "Private channel • Norway"; without a country the text ends after the
      // bullet. The picture falls back from avatar to cover to an empty string.
      const QString privacy = channel.privacyString() == QLatin1String("private") ? QStringLiteral("private")
                                                                                   : QStringLiteral("public");
      view.insert(QStringLiteral("channel"),
                  QVariantMap{{QStringLiteral("id"), channel.id()},
                              {QStringLiteral("name"), channel.name()},
                              {QStringLiteral("pictureId"),
                               channel.avatarImageId().value_or(channel.coverImageId().value_or(QString()))},
                              {QStringLiteral("subtitle"), detailCapitalised(privacy) + QStringLiteral(" channel \u2022 ") +
                                                               channel.locationCountry().value_or(QString())}});
    }
  } else if (r->comment()) {
    const CommentModel& comment = *r->comment();
    // Both times are optional, and the current time takes the place of a missing one. An edited
    // comment shows its update time in its own row, while contentDate stays at the creation time.
    contentDate = comment.createdAt().value_or(QDateTime::currentDateTimeUtc());
    const QDateTime updated = comment.updatedAt().value_or(QDateTime::currentDateTimeUtc());
    view.insert(QStringLiteral("comment"),
                QVariantMap{{QStringLiteral("ownerName"), comment.ownerFullName().value_or(QString())},
                            {QStringLiteral("ownerPictureId"), comment.ownerProfilePictureId().value_or(QString())},
                            {QStringLiteral("updated"), comment.isUpdated()},
                            {QStringLiteral("updatedLabel"), label(QStringLiteral("4_1_common_labels_and_buttons_common_updated_label"))},
                            {QStringLiteral("time"), comment.isUpdated() ? updated : contentDate},
                            {QStringLiteral("body"), reportCommentBody(comment)},
                            {QStringLiteral("liked"), comment.isLiked()},
                            {QStringLiteral("likes"),
                             label(comment.likeCount() == 1 ? QStringLiteral("4_4_view_posts_common_likes_one")
                                                            : QStringLiteral("4_4_view_posts_common_likes_many"),
                                   {{QStringLiteral("x"), QString::number(comment.likeCount())}})},
                            {QStringLiteral("hasPost"), comment.postId().has_value()}});
  }
  view.insert(QStringLiteral("offender"), detailPerson(r->offender(), contentDate));
  view.insert(QStringLiteral("reporter"), detailPerson(r->reporter(), contentDate));

  const QString kind = layout();
  const QString what = kind == QLatin1String("comment") ? QStringLiteral("comment")
                       : kind == QLatin1String("profile") ? QStringLiteral("profile") : QStringLiteral("post");
  view.insert(QStringLiteral("offenderHeading"), kind == QLatin1String("newPost")   ? QStringLiteral("New post by")
                                                 : kind == QLatin1String("comment") ? QStringLiteral("Commented by")
                                                 : kind == QLatin1String("profile") ? QStringLiteral("Profile by")
                                                                                    : QStringLiteral("Posted by"));
  // The meaning of "yes" turns round here: it lets a new post be shared, but has ordinary reported
  // content removed.
  if (kind == QLatin1String("newPost")) {
    view.insert(QStringLiteral("question"), QStringLiteral("Do you approve this new post?"));
    view.insert(QStringLiteral("yesAnswer"), QStringLiteral("Yes, I give permission for this new post to be shared."));
    view.insert(QStringLiteral("noAnswer"), QStringLiteral("No, this new post should not be shared."));
  } else {
    view.insert(QStringLiteral("question"), QStringLiteral("Do you agree with this report?"));
    view.insert(QStringLiteral("yesAnswer"),
                QStringLiteral("Yes, I agree with this report and the ") + what + QStringLiteral(" should be removed."));
    view.insert(QStringLiteral("noAnswer"), QStringLiteral("No, I don't agree with this report and so the ") + what +
                                                QStringLiteral(" should remain."));
  }
  if (r->status() != ReportStatus::open) {
    view.insert(QStringLiteral("closedSentence"), reportClosedSentence(*r, me));
    view.insert(QStringLiteral("outcome"), reportOutcomeText(*r, me));
  }
  return view;
}

void ModerationReportDetailState::retry() {
  if (core::ProviderContainer* c = container()) c->invalidate(reportShowProvider(reportId()));
  Q_EMIT changed();
}

// The type changes only the wording of the question: agree leads to acceptReport() for a new post
// as well as for an ordinary report. A report that isn't loaded or isn't open is left alone, so
// one shown as decided can't be decided again.
void ModerationReportDetailState::decide(bool agree) {
  const std::optional<ReportModel> r = report();
  core::ProviderContainer* c = container();
  if (!r || !c || r->status() != ReportStatus::open) return;
  const bool newPost = r->type() == ReportType::new_post;
  QString text;
  if (newPost) {
    text = agree ? QStringLiteral("This post will be published. You can't change your mind later.")
                 : QStringLiteral("This new post will NOT be published.You can't change your mind later.");
  } else {
    text = agree ? QStringLiteral("This report will be accepted and the content removed. You can't change your mind later.")
                 : QStringLiteral("This report will be declined and permanently marked as closed. You can't change your mind later.");
  }
  // The callback runs at some later time, so it holds a guarded pointer to the page and its own
  // copy of the report, which stays the one the user was asked about.
  QPointer<ModerationReportDetailState> self(this);
  showConfirmDialog(QStringLiteral("decision"),
                    DialogState::Confirm{.title = QStringLiteral("Are you sure?"),
                                         .text = text,
                                         .cancelLabel = QStringLiteral("Cancel"),
                                         .confirmLabel = QStringLiteral("Yes"),
                                         .onConfirm = [self, c, report = *r, agree](DialogState& dialog) {
                                           // Closes before the request starts, unlike deletion,
                                           // whose dialog is closed after the server has answered.
                                           // A failure then reaches the error guard through run().
                                           dialog.close();
                                           run(sendDecision(self, c, report, agree));
                                         },
                                         .destructive = true});
}

// Static with the report taken by value, so the coroutine frame owns it while suspended and needs
// no this. The shared pointer likewise keeps the service alive during the call.
QCoro::Task<void> ModerationReportDetailState::sendDecision(QPointer<ModerationReportDetailState> self,
                                                            core::ProviderContainer* container, ReportModel report,
                                                            bool agree) {
  std::shared_ptr<ReportService> service = container->read(reportServiceProvider);
  if (agree) {
    co_await service->acceptReport(report);
  } else {
    co_await service->declineReport(report);
  }
  // The decision has gone through by now; only the refresh of the report data depends on the page
  // still being there. If the service throws, this point is not reached.
  if (!self) co_return;
  invalidateReportData(*container, report.id());
}

// Has no status check, so a closed report can be deleted as well as an open one.
void ModerationReportDetailState::deleteReport() {
  const std::optional<ReportModel> r = report();
  core::ProviderContainer* c = container();
  if (!r || !c) return;
  QPointer<ModerationReportDetailState> self(this);
  showConfirmDialog(QStringLiteral("delete"),
                    DialogState::Confirm{.title = QStringLiteral("Delete this report?"),
                                         .text = QStringLiteral("Are you sure you want to delete this report? This cannot be undone!"),
                                         .cancelLabel = QStringLiteral("Go back"),
                                         .confirmLabel = QStringLiteral("Delete"),
                                         .onConfirm = [self, c, report = *r](DialogState& dialog) {
                                           // The dialog stays open here. It is handed over as a
                                           // QPointer, which turns null should the dialog be
                                           // destroyed while the request runs.
                                           run(sendDeletion(self, c, report, &dialog));
                                         },
                                         .destructive = true});
}

QCoro::Task<void> ModerationReportDetailState::sendDeletion(QPointer<ModerationReportDetailState> self,
                                                            core::ProviderContainer* container, ReportModel report,
                                                            QPointer<DialogState> dialog) {
  std::shared_ptr<ReportService> service = container->read(reportServiceProvider);
  co_await service->deleteReport(report);
  if (!self) co_return;
  invalidateReportData(*container, report.id());
  // Back to the queue, which closes the dialog and this page; the queue's
  // window shows the snack message.
  QPointer<SnackBarController> snackBars = self->snackBars();
  if (dialog) dialog->close();
  self->popUntil(QStringLiteral("ModerationReportsRoute"));
  // The controller was fetched before popUntil() because the pop can destroy this page, after
  // which self couldn't supply it.
  if (snackBars) snackBars->showSnackMessage(QStringLiteral("Deleted"));
}

void ModerationReportDetailState::openPost() {
  const std::optional<ReportModel> r = report();
  if (!r || !r->post()) return;
  // The prefix keeps this tag apart from the one in openCommentPost(): post 7 is
  // "moderation_report_page_7" here and "report_comment_item_7" there.
  push(openPostRoute(*r->post(), 0, OpenPostOptions{.heroTag = QStringLiteral("moderation_report_page_") + r->post()->id()}));
}

// Only the id of the comment's post is at hand, so the post has to be fetched before it can open;
// a comment without a postId leads nowhere.
void ModerationReportDetailState::viewCommentPost() {
  const std::optional<ReportModel> r = report();
  core::ProviderContainer* c = container();
  if (!r || !c || !r->comment() || !r->comment()->postId()) return;
  run(openCommentPost(this, c, *r->comment()->postId(), r->comment()->id()));
}

QCoro::Task<void> ModerationReportDetailState::openCommentPost(QPointer<ModerationReportDetailState> self,
                                                               core::ProviderContainer* container, QString postId,
                                                               QString commentId) {
  std::shared_ptr<PostService> posts = container->read(postServiceProvider);
  const PostModel post = co_await posts->fetchPostById(postId);
  // The user may leave during the fetch. Without this check the post would open on top of whatever
  // page came next.
  if (!self || !self->mounted()) co_return;
  std::shared_ptr<PostHelper> helper = container->read(postHelperProvider);
  co_await helper->openPost(post, 0,
                            OpenPostOptions{.commentIdToScroll = commentId,
                                            .heroTag = QStringLiteral("report_comment_item_") + post.id()});
}

}  // namespace quorvel
