#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

// The observable progress of a running job shown by a progress snack bar: an
// optional fraction from 0 to 1, owned by the job; absent while unknown.
class SnackBarProgress : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // null while unknown, else a number.
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

 public:
  explicit SnackBarProgress(QObject* parent = nullptr) : QObject(parent) {}

  std::optional<double> fraction() const { return fraction_; }
  void setFraction(std::optional<double> fraction);

  QVariant value() const { return fraction_ ? QVariant(*fraction_) : QVariant(); }
  void setValue(const QVariant& value);

 Q_SIGNALS:
  void valueChanged();

 private:
  std::optional<double> fraction_;
};

// The percentage shown beside a progress: the integer part of the fraction
// times 100 and "%" (0.999 gives "99%"); empty while the progress is absent.
QString progressPercentText(std::optional<double> fraction);

}  // namespace quorvel
