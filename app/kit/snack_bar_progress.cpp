/*
 * Holds a job's progress as an optional fraction, signals real changes only, and formats it as a
 * percentage.
 */
#include "kit/snack_bar_progress.h"

#include <cmath>

namespace quorvel {

void SnackBarProgress::setFraction(std::optional<double> fraction) {
  if (fraction == fraction_) return;
  fraction_ = fraction;
  Q_EMIT valueChanged();
}

void SnackBarProgress::setValue(const QVariant& value) {
  // Null or undefined from a view means unknown progress, which differs from 0.
  if (!value.isValid() || value.isNull()) {
    setFraction(std::nullopt);
    return;
  }
  setFraction(value.toDouble());
}

QString progressPercentText(std::optional<double> fraction) {
  if (!fraction) return {};
  // Truncating instead of rounding holds back "100%" until the fraction reaches 1.
  return QString::number(static_cast<long long>(std::trunc(*fraction * 100))) + QLatin1Char('%');
}

}  // namespace quorvel
