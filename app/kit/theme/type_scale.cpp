/*
 * Turns a text style into a font and a map for the views.
 */
#include "kit/theme/type_scale.h"

namespace quorvel {

QFont TextStyle::font() const {
  QFont font(TypeScale::fontFamily());
  // The scale counts pixels, not points; QFont holds no line height, so toMap() carries it
  // separately.
  font.setPixelSize(size);
  font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  font.setBold(bold);
  return font;
}

QVariantMap TextStyle::toMap() const {
  return {{QStringLiteral("size"), size},
          {QStringLiteral("lineHeight"), lineHeight},
          {QStringLiteral("letterSpacing"), letterSpacing},
          {QStringLiteral("bold"), bold},
          {QStringLiteral("font"), font()}};
}

}  // namespace quorvel
