#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The layout rules shared by the status pages, for their views.
class StatusLayout : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // 60 on windows wider than 600, else a fifth of the width.
  Q_INVOKABLE static double spacingUnit(double width);
  // The weight of the space above the logo: 1 on windows wider than 600, else 2.
  Q_INVOKABLE static int topWeight(double width);
  // The space above the logo of the account-unavailable page for an available
  // height: e × (H − 110) / (e + 6), kept between 0 and H − 110.
  Q_INVOKABLE static double accountTopSpace(double height, int weight);
  // The first link written "[label](target)" in a text: before, label, after
  // and found (false, with the whole text in before, when there is none).
  Q_INVOKABLE static QVariantMap linkParts(const QString& text);

};

}  // namespace quorvel
