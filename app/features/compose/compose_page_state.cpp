/*
 * Gives compose pages their shared draft, a way to react to its changes, and the question asked
 * before leaving. The draft comes from the provider container, so draft() and followDraft() have
 * an effect only once the page has one.
 */
#include "features/compose/compose_page_state.h"

namespace quorvel {

std::shared_ptr<PostCreateDraft> ComposePageState::draft() const {
  // Read on first use and then kept; without a container the result is null and the next call
  // tries again.
  if (!draft_) {
    core::ProviderContainer* c = container();
    if (c) draft_ = c->read(postCreateDraftProvider);
  }
  return draft_;
}

void ComposePageState::followDraft(std::function<void()> onChanged) {
  if (const std::shared_ptr<PostCreateDraft> d = draft()) {
    // With `this` as context the connection ends with the page. Each call adds another connection,
    // and the current content triggers no callback.
    connect(d.get(), &PostCreateDraft::changed, this, [onChanged] { onChanged(); });
  }
}

void ComposePageState::confirmLeaveCompose() {
  QPointer<ComposePageState> self(this);
  showConfirmDialog(QStringLiteral("goBack"),
                    DialogState::Confirm{.title = AccountPageState::tr(QStringLiteral("5_3_edit_a_post_share_goBack_title")),
                                         .text = AccountPageState::tr(QStringLiteral("5_3_edit_a_post_share_goBack_label")),
                                         .cancelLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_no_label")),
                                         .confirmLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_yes_label")),
                                         .onConfirm =
                                             [self](DialogState& dialog) {
                                               dialog.close();
                                               // The page may be gone by the time the user
                                               // confirms, hence the check; the dialog closes
                                               // regardless.
                                               if (self && self->router()) self->router()->pop();
                                             },
                                         .destructive = true});
}

}  // namespace quorvel
