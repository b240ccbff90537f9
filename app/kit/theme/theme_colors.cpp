#include "kit/theme/theme_colors.h"

namespace quorvel {

namespace {
QColor c(const char* hex) { return QColor(QLatin1String(hex)); }
}  // namespace

const ThemeColors& lightTheme() {
  static const ThemeColors theme{
      c("#0395CC"), c("#FFFFFF"), c("#C5E7FF"), c("#001E2D"),              // primary
      c("#00629D"), c("#FFFFFF"), c("#CFE5FF"), c("#001D34"),              // secondary
      c("#006C4A"), c("#FFFFFF"), c("#71FBBF"), c("#002114"),              // tertiary
      c("#B4271F"), c("#FFFFFF"), c("#FFDAD5"), c("#410001"),              // error
      c("#F8FAFA"), c("#191C1D"), c("#DEE3EB"), c("#42474E"), c("#72777F"),  // surface
      c("#D5E4EB"),                                                        // page and app bar
      c("#E6E8E9"),                                                        // search bar
      c("#DEE7EB"), c("#C3DBE9"), c("#0395CC"), c("#42474E"),              // bottom navigation bar
      c("#DEE7EB"), c("#0395CC"), c("#001E2D"), c("#42474E"),              // navigation rail
      c("#E1E3E3"), c("#0395CC"),                                          // snack bar
  };
  return theme;
}

const ThemeColors& darkTheme() {
  static const ThemeColors theme{
      c("#80CFFF"), c("#00344B"), c("#004C6B"), c("#C5E7FF"),              // primary
      c("#99CBFF"), c("#003354"), c("#004A78"), c("#CFE5FF"),              // secondary
      c("#50DEA4"), c("#003825"), c("#005237"), c("#71FBBF"),              // tertiary
      c("#FFB4AA"), c("#690003"), c("#910809"), c("#FFDAD5"),              // error
      c("#101415"), c("#E1E3E3"), c("#42474E"), c("#C2C7CF"), c("#8C9199"),  // surface
      c("#111415"),                                                        // page and app bar
      c("#2A2C2E"),                                                        // search bar
      c("#1A1C1E"), c("#003354"), c("#80CFFF"), c("#C2C7CF"),              // bottom navigation bar
      c("#1A1C1E"), c("#80CFFF"), c("#C5E7FF"), c("#C2C7CF"),              // navigation rail
      c("#2A2C2E"), c("#80CFFF"),                                          // snack bar
  };
  return theme;
}

}  // namespace quorvel
