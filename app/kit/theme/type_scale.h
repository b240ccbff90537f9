#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quorvel {

// One style of the type scale: size and line height in logical pixels.
struct TextStyle {
  int size = 14;
  int lineHeight = 20;
  double letterSpacing = 0;
  bool bold = false;

  QFont font() const;
  // The form the views read: size, lineHeight, letterSpacing, bold, font.
  QVariantMap toMap() const;
};

// The type scale of both themes, the one place the text sizes, line heights
// and letter spacings are set. The views take their text style from here
// (StyledText) instead of sizes of their own.
class TypeScale : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(QVariantMap displayLarge READ displayLarge CONSTANT)
  Q_PROPERTY(QVariantMap displayMedium READ displayMedium CONSTANT)
  Q_PROPERTY(QVariantMap displaySmall READ displaySmall CONSTANT)
  Q_PROPERTY(QVariantMap headlineLarge READ headlineLarge CONSTANT)
  Q_PROPERTY(QVariantMap headlineMedium READ headlineMedium CONSTANT)
  Q_PROPERTY(QVariantMap headlineSmall READ headlineSmall CONSTANT)
  Q_PROPERTY(QVariantMap titleLarge READ titleLarge CONSTANT)
  Q_PROPERTY(QVariantMap titleMedium READ titleMedium CONSTANT)
  Q_PROPERTY(QVariantMap titleSmall READ titleSmall CONSTANT)
  Q_PROPERTY(QVariantMap bodyLarge READ bodyLarge CONSTANT)
  Q_PROPERTY(QVariantMap bodyMedium READ bodyMedium CONSTANT)
  Q_PROPERTY(QVariantMap bodySmall READ bodySmall CONSTANT)
  Q_PROPERTY(QVariantMap labelLarge READ labelLarge CONSTANT)
  Q_PROPERTY(QVariantMap labelMedium READ labelMedium CONSTANT)
  Q_PROPERTY(QVariantMap labelSmall READ labelSmall CONSTANT)

 public:
  // The free Noto Sans family stands for the product's text font.
  static QString fontFamily() { return QStringLiteral("Noto Sans"); }

  static constexpr TextStyle kDisplayLarge{57, 64};
  static constexpr TextStyle kDisplayMedium{45, 52};
  static constexpr TextStyle kDisplaySmall{36, 44};
  static constexpr TextStyle kHeadlineLarge{32, 40};
  static constexpr TextStyle kHeadlineMedium{28, 36};
  static constexpr TextStyle kHeadlineSmall{24, 32};
  static constexpr TextStyle kTitleLarge{22, 28};
  static constexpr TextStyle kTitleMedium{16, 24, 0.1, true};
  static constexpr TextStyle kTitleSmall{14, 20, 0.1, true};
  static constexpr TextStyle kBodyLarge{16, 24};
  static constexpr TextStyle kBodyMedium{14, 20};
  static constexpr TextStyle kBodySmall{12, 16};
  static constexpr TextStyle kLabelLarge{14, 20, 0.1};
  static constexpr TextStyle kLabelMedium{12, 16, 0.5};
  static constexpr TextStyle kLabelSmall{11, 16, 0.5};

  static TypeScale* create(QQmlEngine*, QJSEngine*) { return new TypeScale; }

  static QVariantMap displayLarge() { return kDisplayLarge.toMap(); }
  static QVariantMap displayMedium() { return kDisplayMedium.toMap(); }
  static QVariantMap displaySmall() { return kDisplaySmall.toMap(); }
  static QVariantMap headlineLarge() { return kHeadlineLarge.toMap(); }
  static QVariantMap headlineMedium() { return kHeadlineMedium.toMap(); }
  static QVariantMap headlineSmall() { return kHeadlineSmall.toMap(); }
  static QVariantMap titleLarge() { return kTitleLarge.toMap(); }
  static QVariantMap titleMedium() { return kTitleMedium.toMap(); }
  static QVariantMap titleSmall() { return kTitleSmall.toMap(); }
  static QVariantMap bodyLarge() { return kBodyLarge.toMap(); }
  static QVariantMap bodyMedium() { return kBodyMedium.toMap(); }
  static QVariantMap bodySmall() { return kBodySmall.toMap(); }
  static QVariantMap labelLarge() { return kLabelLarge.toMap(); }
  static QVariantMap labelMedium() { return kLabelMedium.toMap(); }
  static QVariantMap labelSmall() { return kLabelSmall.toMap(); }
};

}  // namespace quorvel
