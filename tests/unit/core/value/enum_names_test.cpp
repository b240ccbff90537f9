// Names of enumerations: declared with the macros, or through Qt's meta-object.

#include "core/value/value.h"

#include <QObject>

#include <gtest/gtest.h>

namespace quorvel::enumtest {
namespace {

// create_channels is listed first, so it is the value an untouched Permission field holds in the
// tests below.
QUORVEL_ENUM(Permission, create_channels, view_invites)

struct Slot {
  // The text form takes the enumeration's own name without the enclosing struct: "Kind.discover",
  // not "Slot.Kind.discover".
  enum class Kind { home, discover };
  QUORVEL_MEMBER_ENUM_NAMES(Kind, home, discover)
};

}  // namespace

// Q_GADGET in a source file needs moc's output compiled along with it, hence the .moc include at
// the end.
class Gadget {
  Q_GADGET
 public:
  enum class Shade { light, dark };
  Q_ENUM(Shade)
};

namespace {

struct Themed final {
  core::Field<Gadget::Shade> shade;
  core::Field<Slot::Kind> slot;
  core::Field<Permission> permission;
  QUORVEL_MODEL(Themed, shade, slot, permission)
};

TEST(EnumNames, EveryWayOfNaming) {
  EXPECT_EQ(core::enumText(Permission::view_invites).toStdString(), "Permission.view_invites");
  EXPECT_EQ(core::enumText(Slot::Kind::discover).toStdString(), "Kind.discover");
  EXPECT_EQ(core::enumText(Gadget::Shade::dark).toStdString(), "Shade.dark");

  EXPECT_EQ(core::enumFromName<Permission>(u"create_channels"), Permission::create_channels);
  EXPECT_EQ(core::enumFromName<Slot::Kind>(u"home"), Slot::Kind::home);
  EXPECT_EQ(core::enumFromName<Gadget::Shade>(u"dark"), Gadget::Shade::dark);
  // An unknown name gives an empty optional, not a default enumerator.
  EXPECT_FALSE(core::enumFromName<Gadget::Shade>(u"dim").has_value());
}

TEST(EnumNames, InValueClasses) {
  // permission is left out here, so the expected text shows the first enumerator for it.
  const Themed themed{.shade = Gadget::Shade::dark, .slot = Slot::Kind::discover};
  EXPECT_EQ(themed.toString().toStdString(),
            "Themed(shade: Shade.dark, slot: Kind.discover, permission: Permission.create_channels)");
  const QJsonObject json = themed.toJson();
  // JSON carries the bare name "dark", while the text form has the "Shade." prefix.
  EXPECT_EQ(json.value(QStringLiteral("shade")).toString().toStdString(), "dark");
  EXPECT_EQ(Themed::fromJson(json), themed);
}

}  // namespace
}  // namespace quorvel::enumtest

#include "enum_names_test.moc"
