// The comments of a post in a real window over the local backend: cached
// comments first, then the server's; the reading time of the post; the
// composer with "@" suggestions, an encoded send and a draft that outlives
// the page; a channel that forbids comments; the comment menu by owner;
// the edit page keeping its mentions and leaving only itself on a discard;
// deletion; a post the server no longer has; and one sheet when the media
// page is asked for its comments and a comment together.

#include "ui/dashboard/shell_fixture.h"

#include "data/database/post_dao.h"
#include "data/services/comment_offline_repository.h"
#include "data/services/post_draft_comment_service.h"
#include "devserver/comments_routes.h"
#include "devserver/feed_routes.h"
#include "devserver/post_routes.h"
#include "env/navigation/app_routes.h"
#include "env/navigation/route_args.h"
#include "features/comments/comment_edit_state.h"
#include "features/comments/post_comments_state.h"

#include <QJsonArray>
#include <QPointer>

using namespace quorvel;
using namespace quorvel::testing;
using namespace std::chrono_literals;

namespace {

// The member behind every comment request in these tests. A comment whose owner has the id "u1" is
// one's own, which decides what its menu offers.
const QJsonObject kMember{{QStringLiteral("id"), QStringLiteral("u1")},
                          {QStringLiteral("full_name"), QStringLiteral("Ada Lovelace")}};

// Runs each test against fresh feed and comment stores behind one local server. The tests change
// the stores to decide what the server answers, then read the page, the local database and the
// request log to see what the app made of it.
class CommentsUiTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    store = std::make_shared<devserver::FeedStore>(40);
    // The feed and post routes let every request through, so these tests depend on no credentials
    // there.
    auto anyone = [](const devserver::HttpRequest&) { return true; };
    devserver::installFeedRoutes(server, store, anyone);
    devserver::installPostRoutes(server, store, anyone);
    // The comments are built from the feed store's posts, so the two have to be made in this
    // order.
    comments = std::make_shared<devserver::CommentStore>(*store, kMember);
    // Whatever the request carries, the comment routes take its sender to be kMember, so a comment
    // sent from the page comes back as one's own.
    devserver::installCommentRoutes(server, store, comments, [](const devserver::HttpRequest&) { return kMember; });
    // A post without pictures or videos that has comments.
    for (const QJsonObject& json : store->posts()) {
      // Only attachments of type "file" leave this false: a post with a file and an image counts
      // as media, one with a file alone or with nothing does not.
      bool media = false;
      for (const QJsonValue& a : json.value(QStringLiteral("attachments")).toArray()) {
        media = media || a.toObject().value(QStringLiteral("attachment_type")).toString() != QLatin1String("file");
      }
      // The first match wins. A post without a comment count reads as 0 and is passed over.
      if (!media && json.value(QStringLiteral("comment_count")).toInt() >= 2) {
        postId = json.value(QStringLiteral("id")).toString();
        break;
      }
    }
    // A fatal failure here ends the set-up, and the test framework then skips the test body, so no
    // test runs with an empty postId.
    ASSERT_FALSE(postId.isEmpty());
    signIn();
    // The locale is fixed before the window is shown, so the page and the tests' own lookups
    // through tr give the same texts.
    quorvel::localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    quorvel::localization().setLocale(QStringLiteral("en-US"));
    showRouter(QSize(600, 900));
  }

  // Moves the test clock by 60 ms before each check, so whatever waits on that clock gets its
  // turn: ten checks make 600 ms. A test that measures time itself must use waitUntil, or the
  // polling would eat into the time it measures.
  template <class F>
  bool until(F&& condition) {
    return waitUntil([&] {
      clock.advance(60ms);
      return condition();
    });
  }
  // Empty when no route is on the stack, so it can be polled while pages come and go.
  QString topName() const { return router->top() ? router->top()->name() : QString(); }

  // The page gets a model built from the given JSON, not from the store. The two may therefore
  // differ, which the test of the removed post relies on.
  void openPlain(const QJsonObject& json) {
    wait(router->push(PostDetailPlainRoute({.post = core::BoxedValue<PostModel>(PostModel::fromJson(json))})));
    settle();
  }
  // Looked up anew on each call, because the page and its state are replaced when a test closes
  // and reopens it. It is null unless the plain page is there, so the tests over the media page
  // find their state themselves.
  PostCommentsState* state() {
    QQuickItem* page = find(QStringLiteral("page:PostDetailPlainRoute"));
    return page ? page->findChild<PostCommentsState*>() : nullptr;
  }
  QQuickItem* card(const QString& id) { return find(QStringLiteral("commentCard:") + id); }
  // The row of a comment in the list, or an empty map (off-screen rows have no card).
  QVariantMap row(const QString& id) {
    // A missing page and a missing comment give the same empty map. Waiting for a row to appear
    // needs no check of the page first, but an empty row alone does not prove that a comment was
    // deleted.
    if (!state()) return {};
    for (const QVariantMap& r : state()->comments()->rows()) {
      if (r.value("id").toString() == id) return r;
    }
    return {};
  }
  QQuickItem* field() { return find(QStringLiteral("commentField")); }
  // Replaces the whole text; to append, a caller reads the field and passes the old text along.
  // The field must exist already, so tests wait for it first.
  void type(const QString& text) {
    field()->setProperty("text", text);
    settle();
  }
  // Read through the service and not from the field, so it tells what was stored. No draft and an
  // empty draft look alike here.
  QString draft() { return wait(container->read(postDraftCommentServiceProvider)->getDraft(postId)).value_or(QString()); }
  // The post as the local database holds it, without a value until it has been stored there. Tests
  // that read a member of the result must know the row exists.
  std::optional<PostsTableData> postRow(const QString& id) {
    return wait(container->read(postDaoProvider)->getSingle<PostsTableData>(
        core::db::SqlCondition::equals(QStringLiteral("id"), id)));
  }
  // Keeps the order of the menu, so a comparison with a list checks the order as well as the
  // choice of actions.
  QStringList actions(const QString& commentId) {
    QStringList list;
    for (const QVariant& entry : state()->commentMenuEntries(commentId)) list << entry.toMap().value("action").toString();
    return list;
  }
  QString commentsPath() const { return QStringLiteral("/api/posts/") + postId + QStringLiteral("/comments"); }

  // Shared with the routes: a post put or removed here changes what the server answers from then
  // on.
  std::shared_ptr<devserver::FeedStore> store;
  std::shared_ptr<devserver::CommentStore> comments;
  QString postId;
};

TEST_F(CommentsUiTest, CachedCommentsShowAtOnceAndTheServersListReplacesThem) {
  // This comment exists only in the local database. Seeing its card proves that the cache was
  // shown, and losing it proves that the server's list replaced the cache and was not merged with
  // it.
  wait(container->read(commentOfflineRepositoryProvider)
           ->saveComment(CommentModel{.id = QStringLiteral("cached-only"), .body = QStringLiteral("from before")},
                         postId));
  // The server's list comes late, so that the cached one is seen first.
  server.script("GET", commentsPath(), devserver::ScriptedAnswer::passThrough().after(std::chrono::milliseconds(1500)));
  openPlain(store->post(postId));
  ASSERT_NE(state(), nullptr);
  EXPECT_TRUE(until([&] { return card(QStringLiteral("cached-only")) != nullptr; }));
  const QString first = comments->commentsOf(postId).first().value(QStringLiteral("id")).toString();
  // Both halves are checked in one pass: the server's first comment is there and the cached one is
  // gone at the same moment.
  EXPECT_TRUE(until([&] { return card(first) != nullptr && card(QStringLiteral("cached-only")) == nullptr; }));
  EXPECT_TRUE(waitForEvent(QStringLiteral("VIEW_COMMENTS")));
  EXPECT_EQ(analyticsEvent(QStringLiteral("VIEW_COMMENTS")).value("meta").toObject().value("post_id").toString(), postId);
}

TEST_F(CommentsUiTest, ThePostCountsAsReadAfterItsReadingTimeAndNotWhenLeftEarlier) {
  QStringList words;
  // The length of the body sets the reading time; with 625 words it ends between the two clock
  // steps below, 58 s and about 60 s.
  for (int i = 0; i < 625; ++i) words << QStringLiteral("word");
  QJsonObject json = store->post(postId);
  json.insert(QStringLiteral("body"), words.join(QLatin1Char(' ')));
  // Starts unread on both sides, so a later isViewed can only come from the reading time.
  json.insert(QStringLiteral("is_viewed"), false);
  store->putPost(json);
  openPlain(json);
  // Waited for without moving the clock: the reading time runs on it.
  ASSERT_TRUE(waitUntil([&] { return postRow(postId).has_value(); }));
  // Just short of the reading time: after 58 s the post must still be unread, and the 2 s added
  // below bring the clock to 60 s.
  clock.advance(58s);
  settle();
  EXPECT_FALSE(postRow(postId)->isViewed);
  clock.advance(2s);
  EXPECT_TRUE(until([&] { return postRow(postId)->isViewed; }));
  // One stored view for the one post read so far; the same count is checked again at the end.
  EXPECT_EQ(wait(container->read(postDaoProvider)->get<ViewsTableData>()).size(), 1);

  // Another post, closed after 30 of its 60 seconds.
  QString other;
  for (const QJsonObject& candidate : store->posts()) {
    // Any other post without attachments will do, since its body is replaced with the same 625
    // words and so needs the same 60 s.
    if (candidate.value(QStringLiteral("id")).toString() != postId && candidate.value(QStringLiteral("attachments")).toArray().isEmpty()) {
      other = candidate.value(QStringLiteral("id")).toString();
      json = candidate;
      break;
    }
  }
  ASSERT_FALSE(other.isEmpty());
  json.insert(QStringLiteral("body"), words.join(QLatin1Char(' ')));
  json.insert(QStringLiteral("is_viewed"), false);
  store->putPost(json);
  // The first page is closed before the second opens, so only one post is being read when the
  // clock moves on.
  router->pop();
  openPlain(json);
  ASSERT_TRUE(waitUntil([&] { return postRow(other).has_value(); }));
  clock.advance(30s);
  router->pop();
  settle();
  // 30 s open and 60 s closed make 90 s, well past the reading time. A timer that outlived its
  // page would mark the post here.
  clock.advance(60s);
  settle();
  EXPECT_FALSE(postRow(other)->isViewed);
  // Still the single view of the first post; the one left early added none.
  EXPECT_EQ(wait(container->read(postDaoProvider)->get<ViewsTableData>()).size(), 1);
}

TEST_F(CommentsUiTest, AMentionIsSentAsItsIdAndTheDraftOutlivesThePage) {
  openPlain(store->post(postId));
  ASSERT_TRUE(until([&] { return state() && field(); }));
  // A bare "@" at the end opens the suggestions with nothing to search for yet, hence the empty
  // "q" in the request checked below.
  type(QStringLiteral("Thank you @"));
  ASSERT_TRUE(until([&] { return shown(find(QStringLiteral("mentionPanel"))) && state()->mentions()->status() == "done"; }));
  EXPECT_EQ(server.requestLog().matching("GET", QStringLiteral("/api/mentions")).last().queryItem("q"), QString());
  const QString zoe = comments->mentionable(QString::fromUtf8("Zoë")).first().value("id").toString();
  QQuickItem* tile = nullptr;
  // The tile is kept by the condition itself, so the click goes to the very item that was found.
  ASSERT_TRUE(until([&] { return (tile = find(QStringLiteral("mentionTile:") + zoe)) != nullptr; }));
  click(tile);
  // The field shows the name's no-break space as a space; both encode alike.
  QString shownText = field()->property("text").toString();
  shownText.replace(QChar(0x00A0), QLatin1Char(' '));
  // Picking adds a space after the name, which is why the next words are appended without one.
  EXPECT_EQ(shownText, QString::fromUtf8("Thank you @Zoë Müller "));
  EXPECT_FALSE(shown(find(QStringLiteral("mentionPanel"))));
  type(field()->property("text").toString() + QStringLiteral("for praying"));
  // Polled with the clock moving, so a save that waits for a pause in the typing has time to
  // happen.
  EXPECT_TRUE(until([&] { return draft().endsWith(QStringLiteral("for praying")); }));

  // Closed and opened again: the draft comes back.
  router->pop();
  settle();
  openPlain(store->post(postId));
  ASSERT_TRUE(until([&] { return field() && field()->property("text").toString().endsWith(QStringLiteral("for praying")); }));

  // A refused send keeps the text and the draft.
  server.script("POST", commentsPath(), devserver::ScriptedAnswer::status(500));
  click(find(QStringLiteral("commentSendButton")));
  // The send has to be over before the text and the draft are looked at; while it is under way
  // they would prove nothing about the refusal.
  ASSERT_TRUE(until([&] { return !state()->submitting(); }));
  EXPECT_TRUE(field()->property("text").toString().endsWith(QStringLiteral("for praying")));
  EXPECT_FALSE(draft().isEmpty());

  // The picked person was lost with the closed page: the name was typed
  // again by hand in the restored text, so it is picked once more.
  type(QStringLiteral("Thank you @Zo"));
  // The status alone does not say whom the list holds. The person is checked too, because the next
  // step picks by id.
  ASSERT_TRUE(until([&] { return state()->mentions()->status() == "done" && state()->mentions()->person(zoe); }));
  // pickMention only returns the new text, so it has to be put into the field: "Thank you @Zo"
  // becomes "Thank you @Zoë Müller ", and the last words follow.
  type(state()->pickMention(field()->property("text").toString(), zoe) + QStringLiteral("for praying"));
  // Taken before the send, since a successful one raises the local count by one.
  const qint64 before = postRow(postId)->commentCount;
  state()->send(field()->property("text").toString());
  // An emptied field is the sign of success, as a refused send leaves the text where it was.
  ASSERT_TRUE(until([&] { return field()->property("text").toString().isEmpty(); }))
      << field()->property("text").toString().toStdString() << " posts: "
      << server.requestLog().matching("POST", commentsPath()).size();
  // The log also holds the refused request from before, so the last entry is the one that was
  // accepted.
  const QJsonObject sent = server.requestLog().matching("POST", commentsPath()).last().jsonObject();
  // The name is gone from the body: the person's id stands right after the "@", and the same id is
  // listed in the mentions.
  EXPECT_EQ(sent.value("body").toString(), QStringLiteral("Thank you @") + zoe + QStringLiteral(" for praying"));
  EXPECT_EQ(sent.value("mentions").toArray(), QJsonArray{zoe});
  EXPECT_TRUE(until([&] { return draft().isEmpty(); }));
  EXPECT_EQ(postRow(postId)->commentCount, before + 1);
  // Shown with the name, highlighted.
  const QString created = comments->commentsOf(postId).last().value("id").toString();
  ASSERT_TRUE(until([&] { return !row(created).isEmpty(); }));
  EXPECT_TRUE(until([&] { return state()->highlightedId() == created; }));
  EXPECT_EQ(row(created).value("text").toString(), QString::fromUtf8("Thank you @Zoë Müller for praying"));
  // One's own comment can be edited and deleted; compare the menu of someone else's comment in the
  // edit test.
  EXPECT_EQ(actions(created), (QStringList{"copy", "edit", "delete"}));
}

TEST_F(CommentsUiTest, AChannelThatForbidsCommentsShowsTheNotice) {
  QJsonObject json = store->post(postId);
  // JSON objects are copied as values, so the changed group must be put back into the post to have
  // an effect.
  QJsonObject group = json.value(QStringLiteral("group")).toObject();
  group.insert(QStringLiteral("can_comment"), false);
  json.insert(QStringLiteral("group"), group);
  // The server is given the same change, so a fresh copy of the post cannot bring the composer
  // back.
  store->putPost(json);
  openPlain(json);
  QQuickItem* notice = nullptr;
  ASSERT_TRUE(until([&] { return shown(notice = find(QStringLiteral("commentsDisabled"))); }));
  EXPECT_EQ(notice->property("text").toString(), AccountPageState::tr(QStringLiteral("4_9_comment_on_a_post_comments_disabled")));
  EXPECT_FALSE(shown(field()));
}

TEST_F(CommentsUiTest, TheEditPageKeepsMentionsAndADiscardLeavesOnlyItself) {
  // One's own comment with a mention.
  const QJsonObject grace = comments->mentionable(QStringLiteral("Grace Adeyemi")).first();
  const QString graceId = grace.value("id").toString();
  // As the server keeps it: the body holds "@" and an id, and the mentions carry the person from
  // whom the name is taken. Owner and is_editable make it a comment the member may change.
  QJsonObject own{{"id", comments->nextId()},       {"body", QStringLiteral("Hi @") + graceId},
                  {"post_id", postId},              {"created_at", "2025-06-02T19:00:00Z"},
                  {"is_editable", true},            {"owner", kMember},
                  {"mentions", QJsonArray{grace}}};
  comments->putComment(own);
  openPlain(store->post(postId));
  ASSERT_TRUE(until([&] { return state() && !state()->comments()->rows().isEmpty(); }));
  // Someone else's comment.
  QString others;
  for (const QJsonObject& c : comments->commentsOf(postId)) {
    // "u1" is the id of kMember, so this finds the first comment by anyone else.
    if (c.value("owner").toObject().value("id").toString() != QLatin1String("u1")) {
      others = c.value("id").toString();
      break;
    }
  }
  ASSERT_FALSE(others.isEmpty());
  EXPECT_EQ(actions(others), (QStringList{"profile", "copy", "report"}));
  const QString ownId = own.value("id").toString();
  ASSERT_TRUE(until([&] { return !row(ownId).isEmpty(); }));
  // Counted with the comments page on top. The same depth after the discard proves that the edit
  // page went and nothing beneath it did.
  const int depth = int(router->stack().size());

  // The choice is made on the state directly, without opening the menu; the sheet test below
  // clicks through the real one.
  state()->commentMenuChosen(ownId, QStringLiteral("edit"));
  ASSERT_TRUE(until([&] { return topName() == QLatin1String("CommentEditRoute") && find(QStringLiteral("commentEditField")); }));
  auto* edit = find(QStringLiteral("page:CommentEditRoute"))->findChild<CommentEditState*>();
  QQuickItem* editField = find(QStringLiteral("commentEditField"));
  // The id in the stored body is turned back into the name for editing.
  EXPECT_EQ(editField->property("text").toString(), QStringLiteral("Hi @Grace Adeyemi"));
  EXPECT_FALSE(edit->changed());
  editField->setProperty("text", QStringLiteral("Hi @Grace Adeyemi!"));
  settle();
  EXPECT_TRUE(edit->changed());
  editField->setProperty("text", QStringLiteral("Hi @Grace Adeyemi"));
  settle();
  EXPECT_FALSE(edit->changed()) << "the text is the initial one again";

  // Discarding closes the question and the edit page only.
  editField->setProperty("text", QStringLiteral("Hi @Grace Adeyemi, thanks"));
  settle();
  // With unsaved changes, leaving asks first: the page stays until the dialog is confirmed.
  edit->leave();
  ASSERT_NE(edit->dialogs()->top(), nullptr);
  EXPECT_EQ(edit->dialogs()->top()->title(), AccountPageState::tr(QStringLiteral("5_3_edit_a_post_share_goBack_title")));
  edit->dialogs()->top()->pressConfirm();
  ASSERT_TRUE(until([&] { return topName() == QLatin1String("PostDetailPlainRoute"); }));
  EXPECT_EQ(int(router->stack().size()), depth);

  // An update sends the kept mention as its id.
  state()->commentMenuChosen(ownId, QStringLiteral("edit"));
  ASSERT_TRUE(until([&] { return find(QStringLiteral("commentEditField")) != nullptr && topName() == QLatin1String("CommentEditRoute"); }));
  // The first edit page was closed by the discard and its state went with it, so the pointer has
  // to be fetched again.
  edit = find(QStringLiteral("page:CommentEditRoute"))->findChild<CommentEditState*>();
  find(QStringLiteral("commentEditField"))->setProperty("text", QStringLiteral("Hi @Grace Adeyemi, thanks"));
  settle();
  click(find(QStringLiteral("commentUpdateButton")));
  ASSERT_TRUE(until([&] { return topName() == QLatin1String("PostDetailPlainRoute"); }));
  const QJsonObject put = server.requestLog().matching("PUT", QStringLiteral("/api/comments/") + ownId).last().jsonObject();
  // The mention ends where the name ends: "@Grace Adeyemi, thanks" is sent as "@", the id and ",
  // thanks", even though the whole text was set anew.
  EXPECT_EQ(put.value("body").toString(), QStringLiteral("Hi @") + graceId + QStringLiteral(", thanks"));
  EXPECT_EQ(put.value("mentions").toArray(), QJsonArray{graceId});
  EXPECT_TRUE(until([&] { return row(ownId).value("text").toString() == QStringLiteral("Hi @Grace Adeyemi, thanks"); }));
  // The saved comment says it was edited; nothing is left unsaved.
  const QString editedLabel = AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_edited_label"));
  // Were the key to come back untranslated, the check of the label below would only compare one
  // raw key with another.
  ASSERT_NE(editedLabel, QStringLiteral("4_1_common_labels_and_buttons_common_edited_label")) << "a known text";
  ASSERT_TRUE(until([&] { return row(ownId).value("isUpdated").toBool(); }));
  QQuickItem* list = find(QStringLiteral("commentsList"));
  ASSERT_NE(list, nullptr);
  // The index is needed because only rows in view have a card, and the time label can be read only
  // from a card.
  const QList<QVariantMap> rows = state()->comments()->rows();
  int at = -1;
  for (int i = 0; i < rows.size(); ++i) {
    if (rows.at(i).value("id").toString() == ownId) at = i;
  }
  ASSERT_GE(at, 0);
  // Mode 0 is the list's Beginning: the row is brought to the top of the view, so that its card is
  // created.
  QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, at), Q_ARG(int, 0));
  QString shownTime;
  EXPECT_TRUE(until([&] {
    // Card and label are looked up on every pass, because the list may create or replace them
    // while it moves and refreshes.
    QObject* time = card(ownId) ? findIn(card(ownId), QStringLiteral("commentTime")) : nullptr;
    shownTime = time ? time->property("text").toString() : QString();
    return shownTime.startsWith(editedLabel + QLatin1Char(' '));
  })) << shownTime.toStdString();
  EXPECT_FALSE(shownTime.contains(AccountPageState::tr(QStringLiteral("4_1_common_labels_and_buttons_common_updated_label"))));

  // Deleting: asked first, then gone; the post's count stays.
  const qint64 count = postRow(postId)->commentCount;
  state()->commentMenuChosen(ownId, QStringLiteral("delete"));
  // Choosing delete must not remove anything yet; it puts a question on top, and the removal
  // follows its confirmation.
  ASSERT_NE(state()->dialogs()->top(), nullptr);
  state()->dialogs()->top()->pressConfirm();
  EXPECT_TRUE(until([&] { return row(ownId).isEmpty(); }));
  EXPECT_EQ(postRow(postId)->commentCount, count);
  EXPECT_EQ(server.requestLog().matching("DELETE", QStringLiteral("/api/comments/") + ownId).size(), 1);
}

// Two people of one name in one's own comment, the later one listed first
// by the server: an edit keeps each where it stood.
TEST_F(CommentsUiTest, AnEditKeepsTheIdsOfTwoPeopleOfTheSameName) {
  QJsonObject first = comments->mentionable(QStringLiteral("Grace Adeyemi")).first();
  QJsonObject second = first;
  // A copy of the same person under another id, so the name alone cannot tell the two apart.
  second.insert("id", QStringLiteral("0190bbbb-0000-7000-8000-00000000000b"));
  const QString firstId = first.value("id").toString(), secondId = second.value("id").toString();
  // The body names the first id and then the second, while the mentions list them the other way
  // round. Matching names to people in list order would swap the two ids.
  QJsonObject own{{"id", comments->nextId()},
                  {"body", QStringLiteral("Hi @") + firstId + QStringLiteral(" and @") + secondId},
                  {"post_id", postId},
                  {"created_at", "2025-06-02T19:00:00Z"},
                  {"is_editable", true},
                  {"owner", kMember},
                  {"mentions", QJsonArray{second, first}}};
  comments->putComment(own);
  const QString ownId = own.value("id").toString();
  openPlain(store->post(postId));
  ASSERT_TRUE(until([&] { return state() && !row(ownId).isEmpty(); }));
  state()->commentMenuChosen(ownId, QStringLiteral("edit"));
  ASSERT_TRUE(until([&] { return topName() == QLatin1String("CommentEditRoute") && find(QStringLiteral("commentEditField")); }));
  QQuickItem* editField = find(QStringLiteral("commentEditField"));
  EXPECT_EQ(editField->property("text").toString(), QStringLiteral("Hi @Grace Adeyemi and @Grace Adeyemi"));
  // A small change at the end that touches neither name, so both mentions must come through
  // unchanged.
  editField->setProperty("text", editField->property("text").toString() + QStringLiteral("!"));
  settle();
  click(find(QStringLiteral("commentUpdateButton")));
  // Waits for the request itself, as only what is sent matters here.
  ASSERT_TRUE(until([&] { return !server.requestLog().matching("PUT", QStringLiteral("/api/comments/") + ownId).isEmpty(); }));
  const QJsonObject put = server.requestLog().matching("PUT", QStringLiteral("/api/comments/") + ownId).last().jsonObject();
  EXPECT_EQ(put.value("body").toString(), QStringLiteral("Hi @") + firstId + QStringLiteral(" and @") + secondId + QStringLiteral("!"));
  // The order follows the text, not the server's list: first, then second, although they arrived
  // reversed.
  EXPECT_EQ(put.value("mentions").toArray(), (QJsonArray{firstId, secondId}));
}

TEST_F(CommentsUiTest, APostTheServerNoLongerHasShowsTheNotFoundPage) {
  // Copied before the post is removed, so the page can still be opened with it, as from an
  // outdated feed.
  const QJsonObject json = store->post(postId);
  store->removePost(postId);
  openPlain(json);
  EXPECT_TRUE(until([&] { return topName() == QLatin1String("NotFoundRoute"); }));
}

TEST_F(CommentsUiTest, TheMediaPageAskedForItsCommentsAndACommentOpensOneSheet) {
  QJsonObject json;
  for (const QJsonObject& candidate : store->posts()) {
    const QJsonArray attachments = candidate.value(QStringLiteral("attachments")).toArray();
    // The empty check comes first, so first() is not asked of an empty array. Two comments are
    // required because one of them is the target.
    if (!attachments.isEmpty() && attachments.first().toObject().value("attachment_type").toString() == QLatin1String("image") &&
        candidate.value(QStringLiteral("comment_count")).toInt() >= 2) {
      json = candidate;
      break;
    }
  }
  ASSERT_FALSE(json.isEmpty());
  const QString id = json.value("id").toString();
  const QString target = comments->commentsOf(id).last().value("id").toString();
  // Each of the two arguments is a reason to show the comments: the comment to scroll to and the
  // plain request to open them.
  wait(router->push(PostDetailRoute({.post = core::BoxedValue<PostModel>(PostModel::fromJson(json)),
                                     .commentIdToScroll = std::optional<QString>(target),
                                     .openComments = true})));
  settle();
  ASSERT_TRUE(until([&] { return find(QStringLiteral("postCommentsView")) != nullptr; }));
  QQuickItem* page = find(QStringLiteral("page:PostDetailRoute"));
  // A second sheet would bring a second state, so counting the states under the page counts the
  // sheets.
  EXPECT_EQ(page->findChildren<PostCommentsState*>().size(), 1);
  auto* sheetState = page->findChild<PostCommentsState*>();
  EXPECT_TRUE(until([&] { return sheetState->highlightedId() == target; }));
}

// Over a picture post the comments open in a sheet: a picked suggestion
// keeps the sheet open, and the comment menu's edit and delete work there
// as on the comments page.
TEST_F(CommentsUiTest, TheSheetOverAPicturePostKeepsItsMentionsAndEditsAndDeletesComments) {
  QJsonObject json;
  for (const QJsonObject& candidate : store->posts()) {
    const QJsonArray attachments = candidate.value(QStringLiteral("attachments")).toArray();
    // No comment count is asked for, as the test adds a comment of its own.
    if (!attachments.isEmpty() && attachments.first().toObject().value("attachment_type").toString() == QLatin1String("image")) {
      json = candidate;
      break;
    }
  }
  ASSERT_FALSE(json.isEmpty());
  const QString id = json.value("id").toString();
  // The oldest comment: the first under the post, in view without scrolling.
  QJsonObject own{{"id", comments->nextId()},      {"body", QStringLiteral("Mine")},
                  {"post_id", id},                 {"created_at", "2020-01-02T19:00:00Z"},
                  {"is_editable", true},           {"owner", kMember},
                  {"mentions", QJsonArray{}}};
  comments->putComment(own);
  const QString ownId = own.value("id").toString();
  wait(router->push(PostDetailRoute({.post = core::BoxedValue<PostModel>(PostModel::fromJson(json)), .openComments = true})));
  settle();
  ASSERT_TRUE(until([&] { return find(QStringLiteral("postCommentsView")) != nullptr && field() != nullptr; }));
  QQuickItem* sheet = find(QStringLiteral("postCommentsSheet"));
  ASSERT_NE(sheet, nullptr);
  // Gone with the sheet if it closes.
  QPointer<PostCommentsState> sheetState = find(QStringLiteral("page:PostDetailRoute"))->findChild<PostCommentsState*>();
  ASSERT_NE(sheetState, nullptr);

  // A suggestion picked with a click.
  field()->setProperty("text", QStringLiteral("Thank you @"));
  settle();
  ASSERT_TRUE(until([&] { return shown(find(QStringLiteral("mentionPanel"))) && sheetState->mentions()->status() == "done"; }));
  const QString zoe = comments->mentionable(QString::fromUtf8("Zoë")).first().value("id").toString();
  QQuickItem* tile = nullptr;
  // The tile must be visible as well as present, since it is about to be clicked.
  ASSERT_TRUE(until([&] { return (tile = find(QStringLiteral("mentionTile:") + zoe)) != nullptr && shown(tile); }));
  click(tile);
  // Gives a sheet that was told to close the time to do so, so that the checks below do not pass
  // too early.
  advance(500ms);
  ASSERT_TRUE(sheet->property("isOpen").toBool());
  // The guarded pointer turns null when its object is destroyed, so this shows that the sheet kept
  // the same state and did not reopen with a new one.
  ASSERT_TRUE(sheetState);
  EXPECT_TRUE(field()->property("text").toString().startsWith(QStringLiteral("Thank you @Zo")));
  // Taps in the sheet stay in it: the picture under it keeps its chrome.
  click(field());
  click(find(QStringLiteral("commentsSheetPanel")));
  EXPECT_TRUE(sheet->property("isOpen").toBool());
  EXPECT_FALSE(find(QStringLiteral("page:PostDetailRoute"))->property("immersive").toBool());

  // Edit from the menu opens the edit page over the media page.
  ASSERT_TRUE(until([&] {
    for (const QVariantMap& r : sheetState->comments()->rows()) {
      if (r.value("id").toString() == ownId) return true;
    }
    return false;
  }));
  // The menu button and the menu's rows are clicked as a member would.
  auto menuOf = [&](const QString& commentId) {
    QQuickItem* cardItem = nullptr;
    if (!until([&] { return shown(cardItem = card(commentId)); })) return false;
    QQuickItem* button = qobject_cast<QQuickItem*>(findIn(cardItem, QStringLiteral("commentMenuButton")));
    if (!shown(button)) return false;
    QQuickItem* panel = find(QStringLiteral("commentsSheetPanel"));
    // Both are brought into scene coordinates before they are compared. A button outside the panel
    // would be clicked where something else lies.
    const QRectF inPanel = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    EXPECT_TRUE(inPanel.contains(centre)) << "the menu button is in view: " << centre.x() << "," << centre.y();
    click(button);
    return until([&] { return shown(find(QStringLiteral("commentMenuSheet"))); });
  };
  ASSERT_TRUE(menuOf(ownId));
  EXPECT_TRUE(sheet->property("isOpen").toBool()) << "the menu opens over the sheet";
  click(find(QStringLiteral("commentMenu:edit")));
  ASSERT_TRUE(until([&] { return topName() == QLatin1String("CommentEditRoute") && find(QStringLiteral("commentEditField")); }));
  // Left without a change, so no question comes up and the media page is on top again, its sheet
  // still open.
  router->pop();
  ASSERT_TRUE(until([&] { return topName() == QLatin1String("PostDetailRoute"); }));
  ASSERT_TRUE(sheet->property("isOpen").toBool());
  ASSERT_TRUE(sheetState);

  // Delete asks in the window's dialogs, then the comment goes.
  ASSERT_TRUE(menuOf(ownId));
  click(find(QStringLiteral("commentMenu:delete")));
  ASSERT_NE(sheetState->dialogs(), nullptr);
  ASSERT_NE(sheetState->dialogs()->top(), nullptr);
  sheetState->dialogs()->top()->pressConfirm();
  // The request and the list are waited for separately, as the server may be asked before the row
  // disappears or after.
  EXPECT_TRUE(until([&] { return server.requestLog().matching("DELETE", QStringLiteral("/api/comments/") + ownId).size() == 1; }));
  EXPECT_TRUE(until([&] {
    for (const QVariantMap& r : sheetState->comments()->rows()) {
      // Finding the comment ends the pass at once; only a full walk through the rows without it
      // counts as deleted.
      if (r.value("id").toString() == ownId) return false;
    }
    return true;
  }));
}

}  // namespace
