#pragma once

#include "features/compose/compose_page_state.h"
#include "features/compose/file_picker.h"

#include <QCoroTask>
#include <QUrl>

namespace quorvel {

// The media pickers a post's pages share (the compose flow's second step and
// the edit page): pictures, one video at a time with its length and still,
// PDF files with their size limit. Each pick hands its new items to
// addMedia(); the page keeps them where it keeps its media.
class ComposeMediaState : public ComposePageState {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // Where the file dialog opens: the pictures folder, else the home folder.
  Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)

 public:
  explicit ComposeMediaState(QObject* parent = nullptr);

  static constexpr qint64 maxPdfBytes = 52428800;
  static constexpr qint64 maxVideoSeconds = 90;
  static const QString videoTooLongText;
  static const QString videoEngineUnavailableText;

  // Whether a clip of this length is refused (more than 90 whole seconds).
  static bool videoTooLong(qint64 durationMicros) { return durationMicros / 1000000 > maxVideoSeconds; }
  // The next order for a new medium of a post whose media have these orders.
  static int nextOrder(const QList<int>& orders);
  static QUrl startFolder();
  // The files whose extension (any case) is one of `extensions`.
  static QList<QUrl> withExtensions(const QList<QUrl>& urls, const QStringList& extensions);
  // "PDF " and the size as the media tiles show it.
  static QString pdfSizeText(qint64 bytes);

  bool busy() const { return busy_; }

  // The page's file dialog answers here (an empty list: cancelled).
  Q_INVOKABLE void chooseFiles(const QList<QUrl>& urls);

 Q_SIGNALS:
  void busyChanged();
  // Asks the page to open its file dialog.
  void filesRequested(const QStringList& nameFilters, bool multiple);
  void filesChosen(const QList<QUrl>& urls);
  void scrollToEndRequested();

 protected:
  // New items of a pick, in pick order. A PDF pick that returned files calls
  // it also when every file was dropped (an empty list).
  virtual void addMedia(QList<PendingAttachmentModel> items);

  // The pickers: each turns the busy overlay on for as long as it runs.
  QCoro::Task<void> runPickImages();
  QCoro::Task<void> runPickVideo();
  // The file picker for PDF files, their lengths, the size limit and its dialog.
  QCoro::Task<void> runPickPdfFiles();
  void logBrowseFiles();

  void setBusy(bool busy);
  int takeOrder() { return order_++; }
  void setNextOrder(int order) { order_ = order; }

 private:
  QCoro::Task<QList<QUrl>> pick(QStringList extensions, bool multiple, QString filterName);

  bool busy_ = false;
  int order_ = 0;
};

}  // namespace quorvel
