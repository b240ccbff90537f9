#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quorvel {

// One open dialog: what it shows and what its buttons do. It is the dialog's
// own context: the callbacks receive it and close it when they want to.
class DialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("opened through a DialogController")

  Q_PROPERTY(QString kind READ kind CONSTANT)
  Q_PROPERTY(QUrl iconSource READ iconSource CONSTANT)
  Q_PROPERTY(QString iconName READ iconName CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString text READ text CONSTANT)
  Q_PROPERTY(QString primaryLabel READ primaryLabel CONSTANT)
  Q_PROPERTY(bool showSecondary READ showSecondary CONSTANT)
  Q_PROPERTY(QString secondaryLabel READ secondaryLabel CONSTANT)
  Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
  Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
  Q_PROPERTY(bool destructive READ destructive CONSTANT)
  Q_PROPERTY(bool open READ isOpen NOTIFY closed)

 public:
  using Callback = std::function<void(DialogState&)>;

  // An announcement: icon, title, text, a primary and an optional secondary
  // button. The secondary button and Escape run onSecondary, or close the
  // dialog when there is none.
  struct Info {
    QUrl iconSource;
    QString iconName;  // a kit icon, when no picture is given
    QString title;
    QString text;
    QString primaryLabel;
    Callback onPrimary;
    bool showSecondary = false;
    std::optional<QString> secondaryLabel;
    Callback onSecondary;
  };

  // A question with cancel and confirm. Cancel, Escape and a tap outside close
  // it; confirm runs onConfirm, which closes it when it wants to.
  struct Confirm {
    QString title;
    QString text;
    QString cancelLabel;
    QString confirmLabel;
    Callback onConfirm;
    bool destructive = false;
  };

  explicit DialogState(Info info, QObject* parent = nullptr);
  explicit DialogState(Confirm confirm, QObject* parent = nullptr);

  QString kind() const { return confirm_ ? QStringLiteral("confirm") : QStringLiteral("info"); }
  QUrl iconSource() const { return info_.iconSource; }
  QString iconName() const { return info_.iconName; }
  QString title() const { return confirm_ ? confirm_->title : info_.title; }
  QString text() const { return confirm_ ? confirm_->text : info_.text; }
  QString primaryLabel() const { return info_.primaryLabel; }
  bool showSecondary() const { return info_.showSecondary; }
  QString secondaryLabel() const { return info_.secondaryLabel.value_or(QString()); }
  QString cancelLabel() const { return confirm_ ? confirm_->cancelLabel : QString(); }
  QString confirmLabel() const { return confirm_ ? confirm_->confirmLabel : QString(); }
  bool destructive() const { return confirm_ && confirm_->destructive; }
  bool isOpen() const { return open_; }

  // Buttons, Escape and a tap on the dimmed background.
  Q_INVOKABLE void pressPrimary();
  Q_INVOKABLE void pressSecondary();
  Q_INVOKABLE void pressCancel();
  Q_INVOKABLE void pressConfirm();
  Q_INVOKABLE void escape();
  Q_INVOKABLE void tapOutside();
  // Closes the dialog; later calls do nothing.
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void closed();

 private:
  Info info_;
  std::optional<Confirm> confirm_;
  bool open_ = true;
};

}  // namespace quorvel
