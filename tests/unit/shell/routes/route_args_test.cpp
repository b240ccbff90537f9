#include "core/router/any_route_args.h"
#include "env/navigation/route_args.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(RouteArgs, TextFormUsesBracesAndPrintsEmptyValuesAsNull) {
  EXPECT_EQ(ReelsRouteArgs{}.toString(), "ReelsRouteArgs{key: null, initialIndex: 0, heroTag: null}");
  EXPECT_EQ(ChannelDetailRouteArgs{.channelId = "abc"}.toString(), "ChannelDetailRouteArgs{key: null, channelId: abc}");
  EXPECT_EQ((ThreadRouteArgs{.threadId = "t1", .isChatWithSupport = true}.toString()),
            "ThreadRouteArgs{threadId: t1, isBackButton: false, isChatWithSupport: true, key: null}");
  EXPECT_EQ((InviteDiscipleMakerRouteArgs{.channels = QStringList{"c1", "c2"}}.toString()),
            "InviteDiscipleMakerRouteArgs{channels: [c1, c2], key: null}");
  EXPECT_EQ(MessageGalleryRouteArgs{.initialIndex = 2}.toString(),
            "MessageGalleryRouteArgs{key: null, attachments: null, initialIndex: 2, title: null, onPageChanged: null}");
}

TEST(RouteArgs, OptionalFieldsTakeTheirDefaults) {
  EXPECT_FALSE(InboxRouteArgs{}.isFromNotification());
  EXPECT_EQ(PostReactionRouteArgs{}.initialTab(), 0);
  EXPECT_EQ(ProfileEditRouteArgs{}.tabIndex(), std::nullopt);
  EXPECT_EQ(Register2PhoneRouteArgs{}.inviteCode(), std::nullopt);
  EXPECT_EQ(Register2PhoneRouteArgs{}.channelCode(), std::nullopt);
  EXPECT_FALSE(PostDetailRouteArgs{}.openComments());
  EXPECT_FALSE(VideoPostRouteArgs{}.isFromReels());
  EXPECT_FALSE(ThreadRouteArgs{}.isBackButton());
}

TEST(RouteArgs, EqualityComparesEveryFieldButCallbacks) {
  int calls = 0;
  const MessageGalleryRouteArgs a{.initialIndex = 1, .title = "t", .onPageChanged = [&](int) { ++calls; }};
  const MessageGalleryRouteArgs b{.initialIndex = 1, .title = "t", .onPageChanged = {}};
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  EXPECT_NE(a, (MessageGalleryRouteArgs{.initialIndex = 2, .title = "t"}));

  // The view key takes part like any other field.
  EXPECT_NE((ProfileViewRouteArgs{.userId = "u", .key = "k"}), (ProfileViewRouteArgs{.userId = "u"}));

  // List fields compare element by element, in order.
  EXPECT_EQ((InviteDiscipleMakerRouteArgs{.channels = QStringList{"a", "b"}}),
            (InviteDiscipleMakerRouteArgs{.channels = QStringList{"a", "b"}}));
  EXPECT_NE((InviteDiscipleMakerRouteArgs{.channels = QStringList{"a", "b"}}),
            (InviteDiscipleMakerRouteArgs{.channels = QStringList{"b", "a"}}));

  // An absent text differs from an empty one.
  EXPECT_NE(Register2PhoneRouteArgs{.inviteCode = QString()}, Register2PhoneRouteArgs{});
}

TEST(RouteArgs, HashIsTheExclusiveOrOfTheFieldHashes) {
  // With the exclusive or, swapping the values of two fields of the same type
  // leaves the hash as it was; equality still tells them apart.
  const RegisterStep3RouteArgs a{.firstName = "Ada", .secondName = "Byron"};
  const RegisterStep3RouteArgs b{.firstName = "Byron", .secondName = "Ada"};
  EXPECT_NE(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  // Two fields holding the same value cancel out: only the key's absent hash remains.
  const UserInfoRecoveryCodeRouteArgs same{.userId = "x", .userFullName = "x"};
  EXPECT_EQ(qHash(same), qHash(UserInfoRecoveryCodeRouteArgs{.userId = "y", .userFullName = "y"}));
}

TEST(RouteArgs, ValuesOfDifferentClassesAreNeverEqualThroughTheRouter) {
  const core::AnyRouteArgs about = ChannelEditInfoAboutRouteArgs{.channelId = "c"};
  const core::AnyRouteArgs name = ChannelEditInfoNameRouteArgs{.channelId = "c"};
  EXPECT_NE(about, name);
  EXPECT_EQ(about, core::AnyRouteArgs(ChannelEditInfoAboutRouteArgs{.channelId = "c"}));
}
