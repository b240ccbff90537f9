#pragma once

#include "data/models/comment_model.h"
#include "features/account/account_page_state.h"
#include "features/comments/mention_search.h"
#include "features/comments/mention_text.h"

#include <QCoroTask>

#include <memory>

namespace quorvel {

class CommentService;

// The edit page of one's comment: the text with its mentions shown as names,
// the same mention suggestions as the composer, Update while the text
// differs, and a question before changes are dropped. The update sends the
// comment's own mentions and the people picked here encoded by name, so
// that an edit keeps the mentions it does not touch.
class CommentEditState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString initialText READ initialText NOTIFY commentChanged)
  Q_PROPERTY(bool changed READ changed NOTIFY changedChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  Q_PROPERTY(quorvel::MentionSearch* mentions READ mentions CONSTANT)

 public:
  explicit CommentEditState(QObject* parent = nullptr);

  QString initialText() const { return initialText_; }
  bool changed() const { return changed_; }
  bool saving() const { return saving_; }
  MentionSearch* mentions() const { return search_; }
  const CommentModel& comment() const { return comment_; }

  Q_INVOKABLE void textEdited(const QString& text);
  Q_INVOKABLE QString pickMention(const QString& text, const QString& personId);
  Q_INVOKABLE void closeMentions();
  Q_INVOKABLE void update(const QString& text);
  // The close button and Escape: leaves at once without changes, else asks
  // first; confirming closes the question and this page only.
  Q_INVOKABLE void leave();

  // The body and mention ids an update of this text sends.
  MentionText::Encoded encode(const QString& text) const;

 Q_SIGNALS:
  void commentChanged();
  void changedChanged();
  void savingChanged();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> runUpdate(QPointer<CommentEditState> self, std::shared_ptr<CommentService> service,
                                     CommentModel comment, MentionText::Encoded encoded);
  void closePage();

  CommentModel comment_;
  QString initialText_;
  bool changed_ = false;
  bool saving_ = false;
  QList<MentionModel> picked_;
  MentionSearch* search_;
};

}  // namespace quorvel
