/*
 * Turns what a page's cards and post menu report, always by post id, into service calls, route
 * pushes and signals. The id is looked up in posts_, which the page must fill through remember or
 * rememberAll first; an unknown id is ignored. Providers are read through container(), so before a
 * page is attached these calls do nothing or return an empty value. Asynchronous work runs in
 * static coroutines that hold the page by QPointer and take their other arguments by value, since
 * the page may be gone when an answer arrives. Reading waits and reaction toggles are kept per
 * post id, so repeated reports from a card find the state already begun.
 */
#include "features/post/post_views_state.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "data/api/api_client.h"
#include "data/api/user_notifier.h"
#include "data/database/post_providers.h"
#include "data/models/reportable_type.h"
#include "data/services/analytics_service.h"
#include "data/services/post_reactions_service.h"
#include "data/services/post_service.h"
#include "env/app_state_providers.h"
#include "env/event_provider.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/router_provider.h"
#include "features/feed/home_events.h"
#include "features/post/post_view_data.h"
#include "features/video/media_downloads.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QJsonObject>

namespace quorvel {

namespace {

// Any other name gives nullopt, which makes toggleReaction do nothing and reactionBusy answer
// false.
std::optional<ReactionKind> reactionKind(const QString& name) {
  if (name == QLatin1String("like")) return ReactionKind::like;
  if (name == QLatin1String("prayer")) return ReactionKind::prayer;
  if (name == QLatin1String("praise")) return ReactionKind::praise;
  return std::nullopt;
}

// toggleReaction reads this before the toggle starts, so its negation tells whether the tap adds
// or removes the reaction. The return after the switch covers a value outside the three kinds.
bool reacted(const PostModel& post, ReactionKind kind) {
  switch (kind) {
    case ReactionKind::like:
      return post.isLiked();
    case ReactionKind::prayer:
      return post.isPrayed();
    case ReactionKind::praise:
      return post.isPraised();
  }
  return false;
}

// Splits at runs of white space: "  Anna  Maria Berg" gives "Anna", and a blank name gives an
// empty string instead of reading a first word that is not there.
QString firstName(const QString& fullName) {
  const QStringList words = fullName.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  return words.isEmpty() ? QString() : words.first();
}

}  // namespace

PostViewsState::PostViewsState(QObject* parent) : AccountPageState(parent) {}

PostViewsState::~PostViewsState() = default;

// Watches the signed-in user and the pending upload for as long as subscriptions_ keeps the two
// subscriptions. Without a container nothing is watched.
void PostViewsState::onAttached() {
  core::ProviderContainer* c = container();
  if (!c) return;
  subscriptions_.push_back(c->listen(userProvider, [this](const auto*, const auto&) { Q_EMIT userChanged(); }));
  subscriptions_.push_back(c->listen(
      pendingPostProvider,
      [this](const auto*, const auto& next) {
        // Two conditions: the provider must hold a value, and that value must hold a post. A
        // provider still without a value thus counts as no upload.
        const bool pending = next.hasValue() && next.value().has_value();
        // The provider can report several times during one upload; only a real change is passed
        // on. The field is set before the signal, so a handler that reads uploadPending() gets the
        // new value.
        if (pending == uploadPending_) return;
        uploadPending_ = pending;
        Q_EMIT uploadPendingChanged();
      },
      true));
  // Before attaching, userId() had no container and gave an empty string; this makes bound views
  // read it again.
  Q_EMIT userChanged();
}

// Read from the provider at each call, not cached. Empty means no container or nobody signed in,
// and callers test for that before comparing ids.
QString PostViewsState::userId() const {
  core::ProviderContainer* c = container();
  if (!c) return {};
  const std::optional<UserModel> user = c->read(userProvider);
  return user ? user->id() : QString();
}

// Needs the exact role text "moderator"; false while nobody is signed in.
bool PostViewsState::isModerator() const {
  core::ProviderContainer* c = container();
  if (!c) return false;
  const std::optional<UserModel> user = c->read(userProvider);
  return user && user->roles().contains(QStringLiteral("moderator"));
}

// Walks from the router's top route down through the active children, so a page nested in tabs
// gives its own name and not that of its shell. Empty without a router or a top route.
QString PostViewsState::currentRouteName() const {
  core::StackRouter* r = router();
  if (!r || !r->top()) return {};
  core::RouteNode* node = r->top();
  // The innermost route shown.
  while (node->activeIndex() >= 0 && node->activeIndex() < node->children().size()) {
    node = node->children().at(node->activeIndex());
  }
  return node->name();
}

// An empty id becomes nullopt, so that "nobody signed in" is not compared with owners as if it
// were a user's id.
QVariantMap PostViewsState::viewData(const PostModel& post) const {
  const QString id = userId();
  return postViewData(post, id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

// A post with the same id is replaced, so the newest version given wins.
void PostViewsState::remember(const PostModel& post) { posts_.insert(post.id(), post); }

void PostViewsState::rememberAll(const QList<PostModel>& posts) {
  for (const PostModel& post : posts) posts_.insert(post.id(), post);
}

// The pointer leads into posts_ and is good only until that hash changes. Code that opens pages or
// waits must take a copy first, as menuChosen does.
const PostModel* PostViewsState::post(const QString& postId) const {
  const auto found = posts_.constFind(postId);
  return found == posts_.cend() ? nullptr : &*found;
}

// Null before the page is attached; each caller checks for it and then skips its logging.
std::shared_ptr<AnalyticsService> PostViewsState::analytics() const {
  core::ProviderContainer* c = container();
  return c ? c->read(analyticsServiceProvider) : nullptr;
}

// Does not wait for the logging, so callers go on at once. Empty parameters are sent as none at
// all.
void PostViewsState::logEvent(const QString& name, const QString& description, const QJsonObject& parameters) const {
  std::shared_ptr<AnalyticsService> service = analytics();
  if (!service) return;
  core::unawaited(service->logEvent(name, description, parameters.isEmpty() ? std::nullopt : std::optional(parameters)),
                  QStringLiteral("Post event: "));
}

// Reactions ----------------------------------------------------------------

void PostViewsState::toggleReaction(const QString& postId, const QString& kindName) {
  const PostModel* shown = post(postId);
  const std::optional<ReactionKind> kind = reactionKind(kindName);
  core::ProviderContainer* c = container();
  if (!shown || !kind || !c) return;
  // One ReactionToggles per post, made at the first tap and kept, so that busy() still knows of a
  // toggle begun by an earlier tap. The reference lets the new object be stored straight into the
  // hash entry.
  std::shared_ptr<ReactionToggles>& toggles = toggles_[postId];
  if (!toggles) {
    toggles = std::make_shared<ReactionToggles>([c] { return c->read(postReactionsServiceProvider); });
  }
  // Busy is asked per kind: a running "like" blocks a second "like" on this post, but not a
  // "prayer".
  if (toggles->busy(*kind)) return;
  // Hands over the post as now remembered before each toggle, since the kept object may have been
  // made for an older version of it.
  toggles->setPost(*shown);
  // The direction is worked out here, from the state before the toggle: a post not yet liked gives
  // adding = true, which reactionDone later reports.
  core::unawaited(runToggle(QPointer<PostViewsState>(this), toggles, *kind, postId, kindName, !reacted(*shown, *kind)),
                  QStringLiteral("Reaction: "));
}

// Looks up without inserting, so asking about a post never tapped adds no entry and answers false.
bool PostViewsState::reactionBusy(const QString& postId, const QString& kindName) const {
  const std::optional<ReactionKind> kind = reactionKind(kindName);
  const auto found = toggles_.constFind(postId);
  return kind && found != toggles_.cend() && (*found)->busy(*kind);
}

// The shared pointer in the arguments keeps the toggles alive until the answer, even if the page
// and its hash are destroyed meanwhile.
QCoro::Task<void> PostViewsState::runToggle(QPointer<PostViewsState> self, std::shared_ptr<ReactionToggles> toggles,
                                            ReactionKind kind, QString postId, QString kindName, bool adding) {
  std::exception_ptr failure;
  try {
    auto task = toggles->toggle(kind);
    co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  // A failed toggle goes to the error guard and emits no reactionDone, so no animation plays for a
  // reaction that was not stored.
  if (failure) {
    passToErrorGuard(failure);
    co_return;
  }
  if (self) Q_EMIT self->reactionDone(postId, kindName, adding);
}

// Opening ------------------------------------------------------------------

void PostViewsState::openPost(const QString& postId, int attachmentIndex, bool openComments, const QString& heroTag) {
  const PostModel* shown = post(postId);
  core::ProviderContainer* c = container();
  if (!shown || !c) return;
  // Starts from the page's own options, which a derived page can override. An empty heroTag leaves
  // the tag those options carry.
  OpenPostOptions options = openOptions();
  options.openComments = openComments;
  if (!heroTag.isEmpty()) options.heroTag = heroTag;
  std::shared_ptr<PostHelper> helper = c->read(postHelperProvider);
  core::unawaited(helper->openPost(*shown, attachmentIndex, std::move(options)), QStringLiteral("Open post: "));
}

void PostViewsState::close() {
  // The check against routeNode() keeps a late click or Escape from popping another page that has
  // since opened above this one.
  if (router() && router()->top() == routeNode()) router()->pop();
}

void PostViewsState::openChannel(const QString& channelId) {
  if (channelId.isEmpty() || !router()) return;
  core::unawaited(router()->push(ChannelDetailRoute({.channelId = channelId})), QStringLiteral("Open channel: "));
}

// With nobody signed in userId() is empty and cannot equal the non-empty profileId, so the page
// for other members is used.
void PostViewsState::openProfile(const QString& profileId) {
  if (profileId.isEmpty() || !router()) return;
  const bool own = profileId == userId();
  // Goes by the name of the router's top route alone, so repeated taps do not stack the same page.
  if (router()->top() && router()->top()->name() == (own ? QLatin1String("ProfileRoute") : QLatin1String("ProfileViewRoute"))) return;
  core::unawaited(router()->push(own ? ProfileRoute() : ProfileViewRoute({.userId = profileId})),
                  QStringLiteral("Open profile: "));
}

void PostViewsState::chipClicked(const QString& postId, bool firstPost) {
  std::shared_ptr<AnalyticsService> service = analytics();
  if (!service) return;
  HomeEvents events(service);
  core::unawaited(events.chipClicked(firstPost, postId), QStringLiteral("Post event: "));
}

// Exactly one of two events is logged: the view event when the sheet was left through its button,
// the closed event otherwise.
void PostViewsState::encouragementAnswered(const QString& postId, bool firstPost, bool viewed) {
  std::shared_ptr<AnalyticsService> service = analytics();
  if (!service) return;
  HomeEvents events(service);
  core::unawaited(viewed ? events.chipViewPost(firstPost, postId) : events.chipClosed(firstPost, postId),
                  QStringLiteral("Post event: "));
}

// Reading time -------------------------------------------------------------

void PostViewsState::cardVisibility(const QString& postId, double visibleHeight, double cardHeight,
                                    double viewportHeight) {
  const PostModel* shown = post(postId);
  // A post already marked as viewed needs no timer, so its reports end here.
  if (!shown || shown->isViewed()) return;
  switch (dwellStep(visibleHeight, cardHeight, viewportHeight)) {
    case DwellStep::start:
      // Visibility is reported again and again while scrolling; an existing entry, waiting or
      // fired, must not be replaced, or the wait would start over with each report.
      if (!dwells_.contains(postId)) startDwell(postId);
      break;
    case DwellStep::cancel:
      // Removing the entry is the whole cancellation: the timer handle goes with it, and a later
      // start finds the id free.
      dwells_.remove(postId);
      break;
    case DwellStep::none:
      break;
  }
}

// Overwrites the entry of the post, so callers first make sure there is none. The wait is fixed
// here from the body and the expanded state of this moment, which is why cardExpanded has to start
// a new one.
void PostViewsState::startDwell(const QString& postId) {
  const PostModel* shown = post(postId);
  if (!shown) return;
  // A post never expanded or collapsed has no entry and counts as collapsed.
  const bool expanded = expanded_.value(postId);
  QPointer<PostViewsState> self(this);
  Dwell dwell;
  dwell.expanded = expanded;
  // The callback looks up page, post and container again when it fires: the page may be gone, and
  // the post may have been replaced by a newer version during the wait.
  dwell.timer = std::make_shared<core::TimerHandle>(
      core::clock().singleShot(readingTime(shown->body(), expanded), [self, postId] {
        if (!self) return;
        const PostModel* counted = self->post(postId);
        core::ProviderContainer* c = self->container();
        if (!counted || !c) return;
        std::shared_ptr<PostService> service = c->read(postServiceProvider);
        core::unawaited(service->markPostViewed(*counted), QStringLiteral("Post view: "));
      }));
  // A fired timer stays, so that the card is not counted twice.
  dwells_.insert(postId, dwell);
}

void PostViewsState::cardExpanded(const QString& postId, bool expanded) {
  // Stored even when no wait runs, so that a wait started later uses the right length.
  expanded_.insert(postId, expanded);
  if (!dwells_.contains(postId)) return;
  dwells_.remove(postId);
  startDwell(postId);
}

void PostViewsState::cardRemoved(const QString& postId) {
  const auto found = dwells_.find(postId);
  if (found == dwells_.end()) return;
  // A pending wait ends with the card; a fired one is kept.
  if (found->timer && found->timer->isActive()) dwells_.erase(found);
}

// False for a fired timer too, although its entry is still in dwells_.
bool PostViewsState::dwellPending(const QString& postId) const {
  const auto found = dwells_.constFind(postId);
  return found != dwells_.cend() && found->timer && found->timer->isActive();
}

// The post menu --------------------------------------------------------------

QVariantList PostViewsState::menuEntries(const QString& postId, const QString& attachmentId) const {
  const PostModel* p = post(postId);
  if (!p) return {};
  auto entry = [](const QString& action, const QString& label, const QString& icon, bool enabled = true,
                  bool divider = false) {
    return QVariantMap{{QStringLiteral("action"), action},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("icon"), icon},
                       {QStringLiteral("enabled"), enabled},
                       {QStringLiteral("divider"), divider}};
  };
  const QString me = userId();
  // Own needs both an owner and a signed-in user; without the second check an empty id could
  // match.
  const bool own = p->owner() && !me.isEmpty() && p->owner()->id() == me;
  // Channel editors and moderators alike get the copy and download entries; download() repeats
  // this test.
  const bool editor = (p->channel() && p->channel()->canEdit()) || isModerator();
  QVariantList entries;
  bool dividerNext = false;
  if (p->isPinnable()) {
    entries.append(p->pinnedAt() ? entry(QStringLiteral("unpin"), AccountPageState::tr(QStringLiteral("4_5_post_menu_post_unpin_menuItem")),
                                         QStringLiteral("thumbtack-slash"))
                                 : entry(QStringLiteral("pin"), AccountPageState::tr(QStringLiteral("4_5_post_menu_post_pin_menuItem")),
                                         QStringLiteral("thumbtack")));
    // The pin entry stands alone at the top, so the reactions entry after it carries the divider.
    // Without a pin entry reactions comes first and gets none.
    dividerNext = true;
  }
  entries.append(entry(QStringLiteral("reactions"), AccountPageState::tr(QStringLiteral("4_5_post_menu_post_viewReactions_menuItem")),
                       QStringLiteral("hands-praying"), true, dividerNext));
  // On another member's profile page the entry would lead to the page already shown, so it is left
  // out there.
  if (p->owner() && !own && currentRouteName() != QLatin1String("ProfileViewRoute")) {
    entries.append(entry(QStringLiteral("profile"),
                         AccountPageState::tr(QStringLiteral("4_5_post_menu_post_viewProfile_menuItem"),
                            {{QStringLiteral("first name"), firstName(p->owner()->fullName())},
                             {QStringLiteral("firstName"), firstName(p->owner()->fullName())}}),
                         QStringLiteral("user")));
  }
  if (editor) {
    entries.append(entry(QStringLiteral("copy"),
                         AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_copy_text_menuItem")),
                         QStringLiteral("copy")));
  }
  if (editor && !attachmentId.isEmpty()) {
    bool video = false;
    for (const AttachmentModel& a : p->attachments()) {
      // Only the label depends on this; an attachment id not found in the post keeps the image
      // label.
      if (a.id() == attachmentId) video = a.attachmentType() == QLatin1String("video");
    }
    entries.append(entry(QStringLiteral("download"),
                         AccountPageState::tr(video ? QStringLiteral("4_7_view_a_post_post_downloadVideo_menuItem")
                                  : QStringLiteral("4_7_view_a_post_post_downloadImage_menuItem")),
                         QStringLiteral("download")));
  }
  if (p->channel()) {
    entries.append(entry(QStringLiteral("channel"), AccountPageState::tr(QStringLiteral("4_5_post_menu_post_viewChannel_menuItem")),
                         QStringLiteral("hashtag")));
  }
  // One divider sets off the group of edit and delete: with both entries it sits on edit, with
  // delete alone it moves to delete.
  bool dividerDone = false;
  if (p->isEditable() && p->channel()) {
    // While an upload is pending, edit and delete stay listed but disabled.
    entries.append(entry(QStringLiteral("edit"), AccountPageState::tr(QStringLiteral("4_5_post_menu_post_editPost_menuItem")),
                         QStringLiteral("pen"), !uploadPending_, true));
    dividerDone = true;
  }
  if (p->isDeletable()) {
    entries.append(entry(QStringLiteral("delete"), AccountPageState::tr(QStringLiteral("5_4_delete_a_post_post_label")),
                         QStringLiteral("trash-can"), !uploadPending_, !dividerDone));
  }
  // A post without an owner cannot be told apart from one's own: no report.
  if (p->owner() && !own) {
    entries.append(entry(QStringLiteral("report"),
                         AccountPageState::tr(QStringLiteral("4_5_post_menu_post_reportPost_menuItem")),
                         QStringLiteral("flag"), true, true));
  }
  return entries;
}

// The rights are tested again because the call comes from an action name, not from a check that
// the entry was shown.
void PostViewsState::download(const PostModel& post, const QString& attachmentId) {
  core::ProviderContainer* c = container();
  const bool editor = (post.channel() && post.channel()->canEdit()) || isModerator();
  if (!c || !editor || attachmentId.isEmpty()) return;
  for (const AttachmentModel& a : post.attachments()) {
    // The menu names the attachment by id(), while the download is asked for with attachmentId();
    // the two must not be swapped.
    if (a.id() != attachmentId) continue;
    const bool video = a.attachmentType() == QLatin1String("video");
    core::unawaited(downloadMedia(QPointer<SnackBarController>(snackBars()), c->read(mediaDownloadServiceProvider),
                                  a.attachmentId(), video),
                    QStringLiteral("Post media download: "));
    return;
  }
}

void PostViewsState::copyText(const QString& postId) {
  const PostModel* p = post(postId);
  if (!p) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(p->body());
  Q_EMIT textCopied(p->body());
  snackBars()->showSnackMessage(AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_textCopied_snackBar")));
}

void PostViewsState::openFile(const QString& fileId) {
  core::ProviderContainer* c = container();
  if (!c || fileId.isEmpty()) return;
  core::unawaited(runOpenFile(QPointer<PostViewsState>(this), c->read(apiClientProvider), fileId),
                  QStringLiteral("Open file: "));
}

// The reply's body is the address itself as plain text, so white space around it is trimmed before
// launching. The file id is encoded as one path segment. If the page has gone by then, nothing is
// opened.
QCoro::Task<void> PostViewsState::runOpenFile(QPointer<PostViewsState> self, std::shared_ptr<core::HttpClient> client,
                                              QString fileId) {
  auto request = client->get(QStringLiteral("/api/files/") + core::pathSegment(fileId));
  const core::HttpReply reply = co_await std::move(request);
  const QString address = QString::fromUtf8(reply.body).trimmed();
  if (self) self->links()->launchUrl(address);
}

// The action texts must match those of menuEntries; an unknown one does nothing. Conditions are
// tested again here, since an upload may have begun while the menu was open.
void PostViewsState::menuChosen(const QString& postId, const QString& action, const QString& attachmentId) {
  const PostModel* found = post(postId);
  core::StackRouter* r = router();
  core::ProviderContainer* c = container();
  if (!found || !r || !c) return;
  // A copy, because the steps below open pages and start tasks during which the remembered post
  // may be replaced.
  const PostModel p = *found;
  const QJsonObject idParameter{{QStringLiteral("post_id"), p.id()}};
  if (action == QLatin1String("pin") || action == QLatin1String("unpin")) {
    const bool pin = action == QLatin1String("pin");
    // Logged when chosen, before the server answers, so a refused pin is in the log as well.
    logEvent(pin ? QStringLiteral("PIN_POST") : QStringLiteral("UNPIN_POST"),
             pin ? QStringLiteral("pin a post") : QStringLiteral("unpin a post"), idParameter);
    core::unawaited(runPin(QPointer<PostViewsState>(this), c, p, pin), QStringLiteral("Pin: "));
  } else if (action == QLatin1String("reactions")) {
    core::unawaited(r->push(PostReactionRoute({.post = core::BoxedValue<PostModel>(PostModel(p)), .initialTab = 0})),
                    QStringLiteral("Open reactions: "));
  } else if (action == QLatin1String("profile") && p.owner()) {
    core::unawaited(r->push(ProfileViewRoute({.userId = p.owner()->id()})), QStringLiteral("Open profile: "));
  } else if (action == QLatin1String("copy")) {
    copyText(postId);
  } else if (action == QLatin1String("channel") && p.channel()) {
    openChannel(p.channel()->id());
  } else if (action == QLatin1String("edit") && p.channel() && !uploadPending_) {
    PostType type = PostType::post;
    // A post whose type() throws is still editable: it opens in the editor as a plain post.
    try {
      type = p.type();
    } catch (...) {
    }
    core::unawaited(r->push(PostStoryEditRoute({.post = core::BoxedValue<PostModel>(PostModel(p)),
                                                 .channel = core::BoxedValue<ChannelModel>(ChannelModel(*p.channel())),
                                                 .postType = core::BoxedValue<PostType>(PostType(type))})),
                    QStringLiteral("Edit post: "));
  } else if (action == QLatin1String("delete") && !uploadPending_) {
    confirmDelete(p);
  } else if (action == QLatin1String("report")) {
    // Logs that the report page was opened from the menu; the report itself is made there.
    logEvent(QStringLiteral("REPORT_POST"), QStringLiteral("reported a post"), idParameter);
    core::unawaited(r->push(ReportRoute({.id = p.id(), .reportableType = core::BoxedValue<ReportableType>(ReportableType::post)})),
                    QStringLiteral("Report post: "));
  } else if (action == QLatin1String("download")) {
    download(p, attachmentId);
  }
}

QCoro::Task<void> PostViewsState::runPin(QPointer<PostViewsState> self, core::ProviderContainer* container,
                                         PostModel post, bool pin) {
  std::shared_ptr<PostService> service = container->read(postServiceProvider);
  // Held by QPointer because the router may be destroyed during the wait for the server.
  const QPointer<core::StackRouter> router = self ? self->router() : nullptr;
  auto task = pin ? service->applyPin(post) : service->applyUnpin(post);
  const PostService::PinResult result = co_await std::move(task);
  // The confirmation follows the server's answer: a refused pin is not announced.
  if (!result.accepted || !self) co_return;
  container->notifier(eventProvider).emitAppEvent(pin ? EventType::pinPost : EventType::unPinPost);
  // An unpin ends with its event; only a pin goes on to reload a list.
  if (!pin || !router) co_return;
  // A pin reloads the list it was made from: the home feed's tabs, or every
  // open channel page.
  const QString path = router->currentPath();
  if (path.startsWith(QLatin1String("/dashboard-route"))) {
    refreshHome(*container);
  } else if (path.startsWith(QLatin1String("/channel-detail-route"))) {
    container->invalidate(channelRefreshProvider);
  }
}

// Nothing is deleted until the confirm button is pressed. The callback owns a copy of the post and
// holds the page weakly, since both may change or vanish while the dialog is open.
void PostViewsState::confirmDelete(const PostModel& post) {
  QPointer<PostViewsState> self(this);
  showConfirmDialog(
      QStringLiteral("deletePost"),
      {.title = AccountPageState::tr(QStringLiteral("5_4_delete_a_post_post_label")),
       .text = AccountPageState::tr(QStringLiteral("5_4_delete_a_post_post_deleteOption_helpText")),
       .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_cancel_buttonText")),
       .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_delete_buttonText")),
       .onConfirm =
           [self, post](DialogState& dialog) {
             dialog.close();
             if (!self || !self->router() || !self->container()) return;
             // The route name is read on confirmation, after the dialog was closed, so it tells
             // where the deletion really starts from.
             core::unawaited(
                 runDelete(self, self->router(), self->container(), post, self->currentRouteName()),
                 QStringLiteral("Delete post: "));
           },
       .destructive = true});
}

// Which pages are left depends on routeName: a detail page is popped, a channel or profile page
// stays, and from elsewhere the stack is unwound to the dashboard. Later steps do not use self, so
// the deletion goes on when the page is destroyed by leaving it.
QCoro::Task<void> PostViewsState::runDelete(QPointer<PostViewsState> self, core::StackRouter* router,
                                            core::ProviderContainer* container, PostModel post, QString routeName) {
  // First leave the page the post was shown on, then delete.
  QPointer<core::StackRouter> r(router);
  if (routeName == QLatin1String("PostDetailRoute") || routeName == QLatin1String("PostDetailPlainRoute")) {
    if (self) Q_EMIT self->leaveRequested();
    r->pop();
  } else if (routeName != QLatin1String("ChannelDetailRoute") && routeName != QLatin1String("ProfileRoute") &&
             routeName != QLatin1String("ProfileViewRoute")) {
    // Stops at the dashboard, at an empty stack or when pop() refuses; without that last test a
    // refused pop would loop forever.
    while (r && r->top() && r->top()->name() != QLatin1String("DashboardRoute") && r->pop()) {
    }
  }
  std::shared_ptr<PostService> service = container->read(postServiceProvider);
  auto remove = service->removePost(post);
  co_await std::move(remove);
  // Sent only after the removal has finished; if it throws, this line is not reached and listeners
  // do not hear of a deletion.
  container->notifier(eventProvider).emitAppEvent(EventType::deletePost);
}

}  // namespace quorvel
