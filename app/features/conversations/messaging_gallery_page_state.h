#pragma once

#include "data/models/messaging_models.h"
#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QHash>

#include <memory>
#include <optional>

namespace quorvel {

// Where the endless pager of n > 1 pictures starts: a hundred turns of the
// pictures from either end, on a page showing the picture at `index`.
int galleryLoopBase(int count, int index);
// The scale after a wheel step of (dx, dy) at `scale`: none when the step is
// not mainly vertical; at or below 1 the view snaps back to the fitted size
// (the value is then 1).
std::optional<double> galleryWheelScale(double scale, double dx, double dy);

// The pictures of one conversation message, full window: paged by swipes
// and the arrow keys (endlessly with more than one), zoomed by the wheel,
// pinches and double taps, closed by its button or Escape (a mouse drag
// does not close it; a touch drag downwards does), and the shown one saved
// into Downloads after a question.
class MessagingGalleryPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY attached)
  Q_PROPERTY(bool looping READ looping NOTIFY attached)
  // The pager's pages: n, or a number large enough never to end.
  Q_PROPERTY(int pageCount READ pageCount NOTIFY attached)
  Q_PROPERTY(int initialPage READ initialPage NOTIFY attached)
  Q_PROPERTY(QString title READ title NOTIFY attached)
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
  Q_PROPERTY(QString counter READ counter NOTIFY currentIndexChanged)
  // Bumped whenever a picture's address becomes known.
  Q_PROPERTY(int sourcesRevision READ sourcesRevision NOTIFY sourcesChanged)

 public:
  explicit MessagingGalleryPageState(QObject* parent = nullptr);
  ~MessagingGalleryPageState() override;

  int count() const { return int(attachments().size()); }
  bool looping() const { return count() > 1; }
  int pageCount() const;
  int initialPage() const;
  QString title() const;
  int currentIndex() const { return current_; }
  QString counter() const;
  int sourcesRevision() const { return revision_; }

  // The attachment a pager page shows.
  Q_INVOKABLE int attachmentIndexOf(int page) const;
  // The picture of a page: the local copy, else the signed address of the
  // full-size file (asked for on the first call; empty until it is known).
  Q_INVOKABLE QString sourceOf(int page);
  // The pager settled on a page.
  Q_INVOKABLE void pageChanged(int page);
  // The page a step of -1 or +1 from the current position goes to; -1 when
  // there is none.
  Q_INVOKABLE int stepTarget(double currentPage, int delta) const;
  // The wheel's new scale, or -1 when the event is not the view's.
  Q_INVOKABLE double wheelScale(double scale, double dx, double dy) const;
  // The entry of the "more" sheet: asks, then saves the shown picture.
  Q_INVOKABLE void save();
  Q_INVOKABLE void close() { goBack(); }

  QList<MessagingAttachmentModel> attachments() const;

 Q_SIGNALS:
  void currentIndexChanged();
  void sourcesChanged();

 protected:
  void onAttached() override;

 private:
  void startSave();
  QCoro::Task<void> runSave(MessagingAttachmentModel attachment);
  QCoro::Task<void> resolve(QString attachmentId);

  int current_ = 0;
  int revision_ = 0;
  QHash<QString, QString> sources_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
