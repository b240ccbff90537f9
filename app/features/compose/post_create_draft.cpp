/*
 * Keeps the values of one post while the pages of the flow read and change them, and reports
 * changes through one signal that does not say which value moved. The provider is kept alive, so
 * pages that come and go find the same draft. The fields are public, but a direct write sends no
 * signal, so changes that pages must notice go through the methods.
 */
#include "features/compose/post_create_draft.h"

namespace quorvel {

const core::Provider<std::shared_ptr<PostCreateDraft>> postCreateDraftProvider(
    QStringLiteral("postCreateDraftProvider"), [](const core::Ref&) { return std::make_shared<PostCreateDraft>(); },
    core::ProviderOptions{.keepAlive = true});

void PostCreateDraft::startPostOfType(PostType type, std::optional<ChannelModel> startChannel) {
  postType = type;
  options.clear();
  body.clear();
  pendingAttachments.clear();
  firstGroup.clear();
  secondGroup.clear();
  channelSearchQuery.clear();
  channel = std::move(startChannel);
  Q_EMIT changed();
}

void PostCreateDraft::resetAfterSuccess() {
  postType = PostType::post;
  body.clear();
  pendingAttachments.clear();
  channel.reset();
  firstGroup.clear();
  secondGroup.clear();
  channelSearchQuery.clear();
  Q_EMIT changed();
}

// The previous answer is read before it is overwritten. From "SHARING_NO" to "SHARING_YES" the
// automatic "IMAGES_NO" is cleared and the question is open again; from "SHARING_YES" to
// "SHARING_YES_CHANGED" the images answer stays.
void PostCreateDraft::chooseSharing(const QString& answer) {
  const QString previous = firstGroup;
  firstGroup = answer;
  if (answer == QLatin1String("SHARING_NO")) {
    secondGroup = QStringLiteral("IMAGES_NO");
  } else if (previous == QLatin1String("SHARING_NO")) {
    secondGroup.clear();
  }
  Q_EMIT changed();
}

void PostCreateDraft::chooseImages(const QString& answer) {
  secondGroup = answer;
  Q_EMIT changed();
}

bool PostCreateDraft::consentComplete(const QString& sharing, const QString& images) {
  return !sharing.isEmpty() && (sharing == QLatin1String("SHARING_NO") || !images.isEmpty());
}

QStringList PostCreateDraft::buildConsentOptions(const QString& sharing, const QString& images) {
  QStringList list;
  if (!sharing.isEmpty()) list.append(sharing);
  if (!images.isEmpty() && sharing != QLatin1String("SHARING_NO")) list.append(images);
  return list;
}

// Compared after trimming, so typing a space at the end sends no signal.
void PostCreateDraft::setBody(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed == body) return;
  body = trimmed;
  Q_EMIT changed();
}

void PostCreateDraft::setPendingAttachments(QList<PendingAttachmentModel> list) {
  pendingAttachments = std::move(list);
  Q_EMIT changed();
}

void PostCreateDraft::setChannel(std::optional<ChannelModel> chosen) {
  channel = std::move(chosen);
  Q_EMIT changed();
}

void PostCreateDraft::setChannelSearchQuery(const QString& query) {
  if (query == channelSearchQuery) return;
  channelSearchQuery = query;
  Q_EMIT changed();
}

void PostCreateDraft::setOptions(QStringList list) {
  options = std::move(list);
  Q_EMIT changed();
}

// A shorter `rest` shows that the selected channel was in the list. With B selected, A B C becomes
// B A C; with D selected it stays A B C, or becomes D A B C when `alwaysFirst`.
QList<ChannelModel> PostCreateDraft::orderChannelChoices(const QList<ChannelModel>& list,
                                                         const std::optional<ChannelModel>& selected,
                                                         bool alwaysFirst) {
  if (!selected) return list;
  QList<ChannelModel> rest;
  for (const ChannelModel& channel : list) {
    if (channel.id() != selected->id()) rest.append(channel);
  }
  if (rest.size() == list.size() && !alwaysFirst) return list;
  rest.prepend(*selected);
  return rest;
}

}  // namespace quorvel
