// The rules of composing a post that need no server: the consent answers and
// the options they give, the choice list's order, the media limits and
// orders, and the upload fraction.

#include "data/services/post_publish_service.h"
#include "features/compose/compose_media_state.h"
#include "features/compose/post_create_draft.h"
#include "features/compose/post_create_step2_state.h"

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

// These tests drive the draft and the static rules of composing directly, with no request sent. A
// PostCreateDraft holds the answers, text, channel and attachments; its setters apply rules to
// related fields, so the order of calls matters, and two different resets decide what survives.
// The remaining tests pass values to static functions and compare results: channel order, limits
// and positions of media, the upload fraction, the merged attachment references and the filter on
// picked files. Answering no to sharing fills in the images answer, yet the options then hold the
// sharing answer alone.
TEST(ComposeConsent, AnswersGiveTheOptionsAndNoClearsTheImagesAnswer) {
  PostCreateDraft draft;
  draft.chooseSharing(QStringLiteral("SHARING_NO"));
  EXPECT_EQ(draft.secondGroup, QStringLiteral("IMAGES_NO"));
  EXPECT_TRUE(PostCreateDraft::consentComplete(draft.firstGroup, draft.secondGroup));
  EXPECT_EQ(PostCreateDraft::buildConsentOptions(draft.firstGroup, draft.secondGroup),
            QStringList{QStringLiteral("SHARING_NO")});

  // From no to yes: the images question is asked again.
  draft.chooseSharing(QStringLiteral("SHARING_YES"));
  EXPECT_EQ(draft.secondGroup, QString());
  EXPECT_FALSE(PostCreateDraft::consentComplete(draft.firstGroup, draft.secondGroup));
  draft.chooseImages(QStringLiteral("IMAGES_YES_BLUR"));
  // From one yes to the other: the images answer stays.
  draft.chooseSharing(QStringLiteral("SHARING_YES_CHANGED"));
  EXPECT_EQ(draft.secondGroup, QStringLiteral("IMAGES_YES_BLUR"));
  EXPECT_EQ(PostCreateDraft::buildConsentOptions(draft.firstGroup, draft.secondGroup),
            (QStringList{QStringLiteral("SHARING_YES_CHANGED"), QStringLiteral("IMAGES_YES_BLUR")}));
  EXPECT_FALSE(PostCreateDraft::consentComplete(QString(), QString()));
  EXPECT_TRUE(PostCreateDraft::buildConsentOptions(QString(), QString()).isEmpty());
}

TEST(ComposeDraft, ANewPostResetsAllButTypeAndChannelAndTheSuccessPageAllButTheOptions) {
  PostCreateDraft draft;
  draft.setOptions({QStringLiteral("SHARING_NO")});
  // The setter trims the text, so the body never holds the outer spaces typed here.
  draft.setBody(QStringLiteral("  text  "));
  EXPECT_EQ(draft.body, QStringLiteral("text"));
  draft.setChannelSearchQuery(QStringLiteral("lag"));
  draft.setPendingAttachments({PendingAttachmentModel{.type = QStringLiteral("image")}});
  // The options were set before this call and must outlive it, while the body, attachments and
  // search text go.
  draft.resetAfterSuccess();
  EXPECT_EQ(draft.options, QStringList{QStringLiteral("SHARING_NO")});
  EXPECT_TRUE(draft.body.isEmpty());
  EXPECT_TRUE(draft.pendingAttachments.isEmpty());
  EXPECT_TRUE(draft.channelSearchQuery.isEmpty());

  const ChannelModel channel{.id = QStringLiteral("c1"), .name = QStringLiteral("Lagos")};
  // This second reset goes further: the options that survived the first one are now dropped, and
  // the type and channel come from the arguments.
  draft.startPostOfType(PostType::baptism, channel);
  EXPECT_EQ(draft.postType, PostType::baptism);
  EXPECT_TRUE(draft.options.isEmpty());
  // The channel is optional, so the test stops here if it is absent and does not dereference an
  // empty value.
  ASSERT_TRUE(draft.channel.has_value());
  EXPECT_EQ(draft.channel->id(), QStringLiteral("c1"));
}

TEST(ComposeChannels, TheChosenChannelLeadsTheRecentListAndOnlyMovesUpInResults) {
  const ChannelModel a{.id = QStringLiteral("a")}, b{.id = QStringLiteral("b")}, c{.id = QStringLiteral("c")};
  // Joins the ids into one string such as "c,a,b", so one comparison checks order, absence and
  // duplicates together.
  const auto ids = [](const QList<ChannelModel>& list) {
    QStringList out;
    for (const auto& channel : list) out.append(channel.id());
    return out.join(QLatin1Char(','));
  };
  struct Case {
    QList<ChannelModel> list;
    std::optional<ChannelModel> selected;
    // Decides what happens to a chosen channel the list lacks: true puts c in front of a and b,
    // false leaves the list alone. A chosen channel already in the list moves from third to first
    // and is not repeated.
    bool alwaysFirst;
    QString expected;
  };
  const Case cases[] = {
      {{a, b}, std::nullopt, true, QStringLiteral("a,b")},
      {{a, b}, c, true, QStringLiteral("c,a,b")},   // recent: always first
      {{a, b}, c, false, QStringLiteral("a,b")},    // results: not added
      {{a, b, c}, c, false, QStringLiteral("c,a,b")},  // results: moved up
      {{}, c, true, QStringLiteral("c")},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ids(PostCreateDraft::orderChannelChoices(test.list, test.selected, test.alwaysFirst)), test.expected);
  }
}

TEST(ComposeMedia, VideoLengthAndOrderRules) {
  // The lengths are in microseconds and the limit works on whole seconds: 90'999'999 still counts
  // as 90, and 91'000'000 is the first length refused.
  EXPECT_FALSE(PostCreateStep2State::videoTooLong(90'999'999));  // 90.9 s
  EXPECT_TRUE(PostCreateStep2State::videoTooLong(91'000'000));
  // 50 * 1024 * 1024 bytes, so the limit is counted in binary megabytes.
  EXPECT_EQ(PostCreateStep2State::maxPdfBytes, 52428800);
  EXPECT_EQ(PostCreateStep2State::videoTooLongText,
            QStringLiteral("The video is too long. Please select a video that is 90 seconds or less."));
  // Orders go on after the media already there, also after a removal.
  EXPECT_EQ(PostCreateStep2State::nextOrder({}), 0);
  // The next order is the highest one plus one, not the number of items. Counting would give 3
  // here and place the new item before the one with order 4.
  EXPECT_EQ(PostCreateStep2State::nextOrder({0, 1, 4}), 5);
  EXPECT_EQ(PostCreateStep2State::nextOrder({2}), 3);
}

TEST(ComposeUpload, FractionAndEditReferences) {
  EXPECT_EQ(PostPublishService::fractionOf({}, 0), std::nullopt) << "no bytes to send: no fraction";
  // A file of zero bytes with a total of zero must also give no fraction, because there is nothing
  // to divide by.
  EXPECT_EQ(PostPublishService::fractionOf({{QStringLiteral("a"), 0}}, 0), std::nullopt);
  // The bytes sent are summed over the files before dividing: (100 + 200) / 1000 = 0.3.
  EXPECT_DOUBLE_EQ(*PostPublishService::fractionOf({{QStringLiteral("a"), 100}, {QStringLiteral("b"), 200}}, 1000), 0.3);

  // The kept attachments are listed with order 2 before order 0, and the new upload has order 1.
  // The merged list must therefore be sorted by order, giving k0, v1, k2; appending the upload
  // would put it last.
  const QList<AttachmentModel> kept{
      AttachmentModel{.attachmentType = QStringLiteral("image"), .attachmentId = QStringLiteral("k2"), .order = 2},
      AttachmentModel{.attachmentType = QStringLiteral("file"), .attachmentId = QStringLiteral("k0"), .order = 0}};
  const QList<UploadedAttachment> references =
      PostPublishService::editReferences(kept, {UploadedAttachment{QStringLiteral("video"), QStringLiteral("v1"), 1}});
  ASSERT_EQ(references.size(), 3);
  EXPECT_EQ(references.at(0).id, QStringLiteral("k0"));
  EXPECT_EQ(references.at(1).id, QStringLiteral("v1"));
  EXPECT_EQ(references.at(2).id, QStringLiteral("k2"));
  // Qt returns the keys of a JSON object sorted, hence the alphabetical list. Comparing the whole
  // list also catches an extra key.
  EXPECT_EQ(references.at(1).toJson().keys(),
            (QStringList{QStringLiteral("id"), QStringLiteral("order"), QStringLiteral("type")}));
}

TEST(ComposePicks, OnlyFilesOfTheAskedKindsCountWhateverTheCaseOfTheirExtension) {
  // "plan.PDF" tests the upper-case extension and "notes" a name without one. The result keeps the
  // order of picking, so the PDF filter gives entries 0 and 3.
  const QList<QUrl> chosen{QUrl::fromLocalFile(QStringLiteral("/home/ada/plan.PDF")),
                           QUrl::fromLocalFile(QStringLiteral("/home/ada/garden.png")),
                           QUrl::fromLocalFile(QStringLiteral("/home/ada/notes")),
                           QUrl::fromLocalFile(QStringLiteral("/home/ada/guide.pdf"))};
  EXPECT_EQ(ComposeMediaState::withExtensions(chosen, {QStringLiteral("pdf")}),
            (QList<QUrl>{chosen.at(0), chosen.at(3)}));
  EXPECT_EQ(ComposeMediaState::withExtensions(chosen, {QStringLiteral("jpg"), QStringLiteral("png")}),
            QList<QUrl>{chosen.at(1)});
  EXPECT_TRUE(ComposeMediaState::withExtensions({}, {QStringLiteral("pdf")}).isEmpty());
}

}  // namespace
}  // namespace quorvel::testing
