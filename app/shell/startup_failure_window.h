#pragma once

#include <QRasterWindow>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel {

// What a member sees when the client cannot start at all (no configuration,
// a root view that cannot be built, a media engine that refuses to load):
// a plain window with the reason, drawn without QML so that it shows even
// when the cause is the QML engine or the application's module itself.
// Closing it ends the program.
class StartupFailureWindow final : public QRasterWindow {
  Q_OBJECT

 public:
  explicit StartupFailureWindow(QString reason);

  static QString title();
  const QString& reason() const { return reason_; }

 Q_SIGNALS:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QString reason_;
};

// Shows the reason a start failed; onClosed runs when the member closes it.
std::unique_ptr<StartupFailureWindow> showStartupFailure(const QString& reason, std::function<void()> onClosed);

}  // namespace quorvel
