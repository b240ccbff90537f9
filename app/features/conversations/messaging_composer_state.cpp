/*
 * Holds the text and the staged files of a message being written and decides when it may be sent.
 * attach() marks a pick as running and asks for a chooser, whose answer comes back through
 * filesChosen() to stagePaths(), which ends the pick. send() empties the panel at once and hands
 * the content to runSend(), which puts it back if onSend throws. Edits go out through report(),
 * while seed() does not call it, since its content is the draft itself.
 */
#include "features/conversations/messaging_composer_state.h"

#include "core/async/unawaited.h"
#include "data/services/messaging_attachment_store.h"
#include "features/conversations/messaging_message_rules.h"

namespace quorvel {

MessagingComposerState::MessagingComposerState(QObject* parent) : AccountPageState(parent) {}

MessagingComposerState::~MessagingComposerState() { *alive_ = false; }

void MessagingComposerState::seed(const QString& text, const QList<MessagingStagedFile>& files) {
  if (seeded_) return;
  seeded_ = true;
  text_ = text;
  staged_ = files;
  Q_EMIT textChanged();
  Q_EMIT filesChanged();
  Q_EMIT canSendChanged();
}

void MessagingComposerState::setText(const QString& text) {
  if (text_ == text) return;
  // Read before the change, so that canSendChanged fires only when the answer flips: a second
  // letter leaves it true and sends no signal.
  const bool could = canSend();
  text_ = text;
  Q_EMIT textChanged();
  if (could != canSend()) Q_EMIT canSendChanged();
  // Clearing the field or entering only spaces still reports a draft, but not typing.
  if (!text_.trimmed().isEmpty() && onTyping) onTyping();
  report();
}

bool MessagingComposerState::canSend() const {
  // Files alone are enough to send; an open pick or a running upload blocks even a complete
  // message.
  return (!text_.trimmed().isEmpty() || !staged_.isEmpty()) && !picking_ && !uploadsRunning_;
}

void MessagingComposerState::setUploadsRunning(bool on) {
  if (uploadsRunning_ == on) return;
  uploadsRunning_ = on;
  Q_EMIT canSendChanged();
}

void MessagingComposerState::setPicking(bool on) {
  if (picking_ == on) return;
  picking_ = on;
  Q_EMIT pickingChanged();
  Q_EMIT canSendChanged();
}

QVariantList MessagingComposerState::files() const {
  QVariantList out;
  for (const MessagingStagedFile& f : staged_) {
    out.append(QVariantMap{{QStringLiteral("localId"), f.localId()},
                           {QStringLiteral("name"), f.name()},
                           {QStringLiteral("isImage"), f.mimeType().startsWith(QLatin1String("image/"))},
                           {QStringLiteral("source"), QUrl::fromLocalFile(f.sourcePath())},
                           {QStringLiteral("sizeLabel"), messagingFileSizeLabel(f.size())}});
  }
  return out;
}

QString MessagingComposerState::countLabel() const {
  return messagingText(QStringLiteral("21_0_messaging_thread_attachment_count_label"),
                       {QString::number(staged_.size()), QStringLiteral("10")});
}

void MessagingComposerState::report() {
  if (onDraftChanged) onDraftChanged(text_, staged_);
}

void MessagingComposerState::attach() {
  if (picking_) return;
  const int remaining = kMaxMessagingAttachments - int(staged_.size());
  if (remaining <= 0) {
    snackBars()->showActionSnackBar(messagingText(QStringLiteral("21_0_messaging_thread_attachment_limit_message")));
    return;
  }
  // Only stagePaths() clears this again, so each pick needs an answer, an empty list when
  // cancelled; until then sending stays blocked and further taps are ignored.
  setPicking(true);
  Q_EMIT pickRequested(remaining);
}

void MessagingComposerState::filesChosen(const QList<QUrl>& files) {
  QStringList paths;
  for (const QUrl& url : files) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  stagePaths(paths);
}

void MessagingComposerState::stagePaths(const QStringList& paths) {
  const int remaining = kMaxMessagingAttachments - int(staged_.size());
  QList<MessagingStagedFile> picked;
  std::optional<MessagingAttachmentErrorKind> firstError;
  for (const QString& path : paths) {
    try {
      picked.append(stageMessagingAttachment(path, fileNameOfPath(path)));
    } catch (const MessagingAttachmentError& error) {
      if (!firstError) firstError = error.kind();
    }
  }
  const bool cut = picked.size() > remaining;
  // The earliest picks win: with a limit of ten, 8 staged and 4 picked, the first 2 are kept. The
  // max() matters because mid() takes a negative length as no limit.
  if (cut) picked = picked.mid(0, std::max(0, remaining));
  if (!picked.isEmpty()) {
    staged_ += picked;
    Q_EMIT filesChanged();
    report();
  }
  // Reached for an empty list too, so a cancelled chooser unlocks sending.
  setPicking(false);
  // Without a page no message is shown, but the staging above has already taken effect.
  if (!page()) return;
  if (firstError) {
    const bool tooLarge = *firstError == MessagingAttachmentErrorKind::tooLarge;
    showInfoDialog(
        QStringLiteral("messagingAttachment"),
        {.iconName = QStringLiteral("warning"),
         .title = messagingText(tooLarge ? QStringLiteral("21_0_messaging_thread_attachment_tooLarge_title")
                                         : QStringLiteral("21_0_messaging_thread_attachment_unsupported_title")),
         .text = messagingText(tooLarge ? QStringLiteral("21_0_messaging_thread_attachment_tooLarge_message")
                                        : QStringLiteral("21_0_messaging_thread_attachment_unsupported_message")),
         .primaryLabel = messagingText(QStringLiteral("4_1_common_labels_and_buttons_common_OK_button_label")),
         .onPrimary = [](DialogState& dialog) { dialog.close(); }});
  } else if (cut) {
    snackBars()->showActionSnackBar(messagingText(QStringLiteral("21_0_messaging_thread_attachment_limit_message")));
  }
}

void MessagingComposerState::removeStaged(const QString& localId) {
  QList<MessagingStagedFile> kept;
  for (const MessagingStagedFile& f : staged_) {
    if (f.localId() != localId) kept.append(f);
  }
  // An unknown id leaves the list and the draft as they are and sends no signals.
  if (kept.size() == staged_.size()) return;
  staged_ = kept;
  Q_EMIT filesChanged();
  Q_EMIT canSendChanged();
  report();
}

void MessagingComposerState::send() {
  if (!canSend()) return;
  const QString trimmed = text_.trimmed();
  const QList<MessagingStagedFile> taken = staged_;
  text_.clear();
  staged_.clear();
  Q_EMIT textChanged();
  Q_EMIT filesChanged();
  Q_EMIT canSendChanged();
  report();
  Q_EMIT focusRequested();
  core::unawaited(runSend(trimmed, taken), QStringLiteral("messaging send: "));
}

// Takes its arguments by value, since the coroutine can outlive the call to send() and references
// to that method's locals would dangle.
QCoro::Task<void> MessagingComposerState::runSend(QString text, QList<MessagingStagedFile> files) {
  std::shared_ptr<bool> alive = alive_;
  bool failed = false;
  try {
    // An unset onSend is treated as a failed send, so the content comes back instead of vanishing.
    if (!onSend) throw std::runtime_error("nothing sends from this composer");
    co_await onSend(text, files);
  } catch (...) {
    failed = true;
  }
  if (!failed || !*alive) co_return;
  text_ = text;
  staged_ = files;
  Q_EMIT textChanged();
  Q_EMIT filesChanged();
  Q_EMIT canSendChanged();
  report();
}

}  // namespace quorvel
