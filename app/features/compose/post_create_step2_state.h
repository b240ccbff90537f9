#pragma once

#include "features/compose/compose_page_state.h"
#include "features/compose/file_picker.h"

#include <QCoroTask>
#include <QUrl>
#include <QVariantList>

namespace quorvel {

// Step 2 of composing: the post's text and its media (images, one video at a
// time, PDF files), kept in the draft as they are entered.
class PostCreateStep2State : public ComposePageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString typeTitle READ typeTitle NOTIFY draftChanged)
  Q_PROPERTY(QString typeHelpText READ typeHelpText NOTIFY draftChanged)
  // The stored body when the page opened.
  Q_PROPERTY(QString initialText READ initialText NOTIFY draftChanged)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY canContinueChanged)
  // Each medium: type, source (a file URL of the picture), name, sizeText.
  Q_PROPERTY(QVariantList media READ media NOTIFY draftChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // Where the file dialog opens: the pictures folder, else the home folder.
  Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)

 public:
  explicit PostCreateStep2State(QObject* parent = nullptr);

  static constexpr qint64 maxPdfBytes = 52428800;
  static constexpr qint64 maxVideoSeconds = 90;
  static const QString videoTooLongText;

  // The translation keys of a post type's heading and help line.
  static QString typeTitleKey(PostType type);
  static QString typeHelpKey(PostType type);
  // Whether a clip of this length is refused (more than 90 whole seconds).
  static bool videoTooLong(qint64 durationMicros) { return durationMicros / 1000000 > maxVideoSeconds; }
  // The next order for a new medium of a post whose media have these orders.
  static int nextOrder(const QList<int>& orders);

  QString typeTitle() const;
  QString typeHelpText() const;
  QString initialText() const;
  bool canContinue() const { return canContinue_; }
  QVariantList media() const;
  bool busy() const { return busy_; }
  static QUrl startFolder();

  // Each edit of the text field.
  Q_INVOKABLE void setText(const QString& text);
  Q_INVOKABLE void pickImages();
  Q_INVOKABLE void pickVideo();
  Q_INVOKABLE void pickPdfFiles();
  Q_INVOKABLE void removeMedium(int index);
  Q_INVOKABLE void next();
  // The page's file dialog answers here (an empty list: cancelled).
  Q_INVOKABLE void chooseFiles(const QList<QUrl>& urls);

 Q_SIGNALS:
  void draftChanged();
  void canContinueChanged();
  void busyChanged();
  // Asks the page to open its file dialog.
  void filesRequested(const QStringList& nameFilters, bool multiple);
  void filesChosen(const QList<QUrl>& urls);
  void scrollToEndRequested();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<QList<QUrl>> pick(QStringList extensions, bool multiple, QString filterName);
  QCoro::Task<void> runPickImages();
  QCoro::Task<void> runPickVideo();
  QCoro::Task<void> runPickPdfFiles();
  void setBusy(bool busy);
  void append(QList<PendingAttachmentModel> items);
  int takeOrder() { return order_++; }

  bool canContinue_ = false;
  bool busy_ = false;
  int order_ = 0;
};

}  // namespace quorvel
