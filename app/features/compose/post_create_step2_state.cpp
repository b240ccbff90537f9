/*
 * Edits the text and the media of the post directly in the shared draft, so moving to the next
 * step has nothing left to save. Attaching continues the numbering of media already there and runs
 * the stored text through setText, which also decides whether the member may go on. Picked files
 * come in through addMedia and leave through removeMedium; both hand the draft a whole new list,
 * whose change signal then refreshes the page.
 */
#include "features/compose/post_create_step2_state.h"

#include "core/async/unawaited.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

PostCreateStep2State::PostCreateStep2State(QObject* parent) : ComposeMediaState(parent) {}

// The plain post type leaves the switch and shares the last key with any value that has no case of
// its own.
QString PostCreateStep2State::typeTitleKey(PostType type) {
  switch (type) {
    case PostType::prayer: return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_prayer_label");
    case PostType::praise: return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_thanks_label");
    case PostType::obedience: return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_obedience_label");
    case PostType::salvation: return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_salvation_label");
    case PostType::baptism: return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_baptism_label");
    case PostType::post: break;
  }
  return QStringLiteral("5_0_share_and_edit_posts_post_types_postType_somethingElse_label");
}

QString PostCreateStep2State::typeHelpKey(PostType type) {
  switch (type) {
    case PostType::prayer: return QStringLiteral("5_1_select_channel_compose_post_share_prayerRequest_label");
    case PostType::praise: return QStringLiteral("5_1_select_channel_compose_post_share_givingThanks_label");
    case PostType::obedience: return QStringLiteral("5_1_select_channel_compose_post_share_storyOfObdedience_label");
    case PostType::salvation: return QStringLiteral("5_1_select_channel_compose_post_share_storyOfSalvation_label");
    case PostType::baptism: return QStringLiteral("5_1_select_channel_compose_post_share_baptism_label");
    case PostType::post: break;
  }
  return QStringLiteral("5_1_select_channel_compose_post_share_somethingElse_label");
}

// Q_OBJECT gives this class a tr of its own, which hides the base's and takes no QString, so the
// base's is named in full.
QString PostCreateStep2State::typeTitle() const { return draft() ? AccountPageState::tr(typeTitleKey(draft()->postType)) : QString(); }
QString PostCreateStep2State::typeHelpText() const { return draft() ? AccountPageState::tr(typeHelpKey(draft()->postType)) : QString(); }
QString PostCreateStep2State::initialText() const { return draft() ? draft()->body : QString(); }

// The rows keep the order of the draft's list, because removeMedium takes a row's index as a
// position in that list. A video is shown by its still; without one the source is an empty URL.
QVariantList PostCreateStep2State::media() const {
  QVariantList list;
  if (!draft()) return list;
  for (const PendingAttachmentModel& item : draft()->pendingAttachments) {
    const QString picture = item.type() == QLatin1String("video") ? item.thumbnailPath().value_or(QString()) : item.path();
    list.append(QVariantMap{{QStringLiteral("type"), item.type()},
                            {QStringLiteral("source"), QUrl::fromLocalFile(picture)},
                            {QStringLiteral("name"), item.name().value_or(QString())},
                            {QStringLiteral("sizeText"), pdfSizeText(item.size())},
                            {QStringLiteral("order"), item.order()}});
  }
  return list;
}

void PostCreateStep2State::onAttached() {
  followDraft([this] { Q_EMIT draftChanged(); });
  // New media follow the ones already picked: orders stay unique when the
  // member comes back to this step.
  QList<int> orders;
  if (draft()) {
    for (const PendingAttachmentModel& item : draft()->pendingAttachments) orders.append(item.order());
  }
  setNextOrder(nextOrder(orders));
  // Sets canContinue for a text kept from an earlier visit. The stored body is already trimmed, so
  // the draft sees no change.
  setText(initialText());
  Q_EMIT draftChanged();
}

void PostCreateStep2State::setText(const QString& text) {
  if (draft()) draft()->setBody(text);
  // A text of blanks is no post.
  const bool next = !text.trimmed().isEmpty();
  // Signalled only when the answer flips: going from "a" to "ab" sends nothing, from "a" to a
  // blank does.
  if (next != canContinue_) {
    canContinue_ = next;
    Q_EMIT canContinueChanged();
  }
}

void PostCreateStep2State::addMedia(QList<PendingAttachmentModel> items) {
  if (items.isEmpty() || !draft()) return;
  QList<PendingAttachmentModel> list = draft()->pendingAttachments;
  list.append(items);
  // The copy is handed back through the setter because appending to the draft's own list would
  // send no signal. The scroll is requested afterwards, when the new items are in the draft.
  draft()->setPendingAttachments(std::move(list));
  Q_EMIT scrollToEndRequested();
}

void PostCreateStep2State::pickImages() {
  if (busy()) return;
  core::unawaited(runPickImages(), QStringLiteral("Compose: "));
}
void PostCreateStep2State::pickVideo() {
  if (busy()) return;
  core::unawaited(runPickVideo(), QStringLiteral("Compose: "));
}
void PostCreateStep2State::pickPdfFiles() {
  // Tested first, so a press that is ignored neither clears the focus nor is logged.
  if (busy()) return;
  clearFocus();
  logBrowseFiles();
  core::unawaited(runPickPdfFiles(), QStringLiteral("Compose: "));
}

void PostCreateStep2State::removeMedium(int index) {
  // The index comes from the page and may be out of date; one outside the list is ignored.
  if (!draft() || index < 0 || index >= draft()->pendingAttachments.size()) return;
  QList<PendingAttachmentModel> list = draft()->pendingAttachments;
  list.removeAt(index);
  draft()->setPendingAttachments(std::move(list));
}

void PostCreateStep2State::next() {
  if (!canContinue_ || !router()) return;
  core::unawaited(router()->push(PostCreateStep3Route()), QStringLiteral("Compose: "));
}

}  // namespace quorvel
