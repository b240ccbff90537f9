/*
 * Lets a stored comment be edited as readable text and sends it back with person ids in place of
 * names. Attaching copies the comment from the route and builds the display text, against which
 * later edits are compared. Edits also feed the mention search, and picking a person rewrites the
 * text and remembers that person for encoding. The save runs in a coroutine that holds the state
 * by QPointer, because the page may be gone when the service answers.
 */
#include "features/comments/comment_edit_state.h"

#include "core/async/unawaited.h"
#include "data/services/comment_service.h"
#include "data/services/mention_service.h"
#include "env/app_state_providers.h"
#include "env/navigation/route_args.h"

#include <algorithm>

namespace quorvel {

CommentEditState::CommentEditState(QObject* parent) : AccountPageState(parent), search_(nullptr) {
  QPointer<CommentEditState> self(this);
  search_ = new MentionSearch(
      [self]() -> std::shared_ptr<MentionService> {
        // Looked up at each search and not in the constructor, since the state is attached only
        // later. Without a container the search goes idle.
        core::ProviderContainer* c = self ? self->container() : nullptr;
        return c ? c->read(mentionServiceProvider) : nullptr;
      },
      this);
}

void CommentEditState::onAttached() {
  const auto* args = this->args<CommentEditRouteArgs>();
  if (!args) return;
  comment_ = args->comment().get();
  initialText_ = MentionText::display(comment_.body(), comment_.mentions());
  Q_EMIT commentChanged();
}

void CommentEditState::textEdited(const QString& text) {
  // Compared with the display text, not the stored body, so typing the original text back makes
  // the page count as unchanged again.
  const bool differs = text != initialText_;
  if (differs != changed_) {
    changed_ = differs;
    Q_EMIT changedChanged();
  }
  search_->setQuery(MentionText::queryOf(text));
}

QString CommentEditState::pickMention(const QString& text, const QString& personId) {
  const MentionModel* person = search_->person(personId);
  if (!person) return text;
  // person points into the search's result list, which the empty query below clears, so the copy
  // and the new text must be made first.
  picked_.append(*person);
  const QString picked = MentionText::pick(text, person->fullName());
  search_->setQuery(QString());
  return picked;
}

void CommentEditState::closeMentions() { search_->setQuery(QString()); }

MentionText::Encoded CommentEditState::encode(const QString& text) const {
  // The comment's own mentions first: they were there before any pick.
  QList<MentionText::Person> people;
  // In the order they stand in the stored body, so that people of one name
  // keep their places.
  QList<MentionModel> mentions = comment_.mentions();
  const QString body = comment_.body();
  auto place = [&body](const MentionModel& m) {
    // Mentions missing from the body get its size and so sort last. In "@b hi @a" the ids b and a
    // have places 0 and 6, so b comes first.
    const qsizetype at = body.indexOf(QLatin1Char('@') + m.id());
    return at < 0 ? body.size() : at;
  };
  std::stable_sort(mentions.begin(), mentions.end(),
                   [&place](const MentionModel& a, const MentionModel& b) { return place(a) < place(b); });
  for (const MentionModel& mention : mentions) people.append({mention.id(), mention.fullName()});
  for (const MentionModel& person : picked_) people.append({person.id(), person.fullName()});
  return MentionText::encode(text, people);
}

void CommentEditState::update(const QString& text) {
  core::ProviderContainer* c = container();
  if (!changed_ || saving_ || !c || comment_.id().isEmpty()) return;
  saving_ = true;
  Q_EMIT savingChanged();
  // The comment and the encoded text go in by value, so the request does not depend on this state
  // staying alive.
  core::unawaited(runUpdate(QPointer<CommentEditState>(this), c->read(commentServiceProvider), comment_, encode(text)),
                  QStringLiteral("Comment update: "));
}

QCoro::Task<void> CommentEditState::runUpdate(QPointer<CommentEditState> self, std::shared_ptr<CommentService> service,
                                              CommentModel comment, MentionText::Encoded encoded) {
  try {
    auto update = service->updateComment(encoded.body, comment.id(), encoded.ids, comment.postId().value_or(QString()));
    co_await std::move(update);
  } catch (...) {
    if (self) {
      self->saving_ = false;
      Q_EMIT self->savingChanged();
    }
    throw;
  }
  if (!self) co_return;
  self->saving_ = false;
  Q_EMIT self->savingChanged();
  // Taken before the page closes, because self is not touched again after closePage(); the comment
  // is marked for highlighting last.
  core::ProviderContainer* c = self->container();
  self->clearFocus();
  self->closePage();
  if (c) c->notifier(animatedCommentIdProvider).set(comment.id());
}

void CommentEditState::closePage() {
  core::StackRouter* r = router();
  // Pops only while this page is on top, so a save that ends under another page does not remove
  // that one.
  if (r && r->top() == routeNode()) r->pop();
}

void CommentEditState::leave() {
  if (!changed_) {
    closePage();
    return;
  }
  closeMentions();
  QPointer<CommentEditState> self(this);
  showConfirmDialog(
      QStringLiteral("discardEdit"),
      {.title = AccountPageState::tr(QStringLiteral("5_3_edit_a_post_share_goBack_title")),
       .text = AccountPageState::tr(QStringLiteral("5_3_edit_a_post_share_goBack_label")),
       .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_no_label")),
       .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_yes_label")),
       .onConfirm =
           [self](DialogState& dialog) {
             dialog.close();
             if (self) self->closePage();
           },
       .destructive = true});
}

}  // namespace quorvel
