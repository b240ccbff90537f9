// The routes the backend serves when it runs for the client: one account
// store behind sign-in, registration and everything members send afterwards.

#include "devserver/dev_server.h"
#include "devserver/shell_routes.h"
#include "integration/devserver/http_probe.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using quorvel::devserver::DevServer;
using quorvel::devserver::test::HttpProbe;
using quorvel::devserver::test::ProbeResult;

namespace {

// Runs the full set of routes on a server of its own for each test, so each test starts from the
// seeded accounts only. The number 5551234 can therefore be registered as new in two tests.
class RunRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quorvel::devserver::installRunRoutes(server);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    probe = std::make_unique<HttpProbe>(server.baseUrl());
  }

  // An empty token sends no Authorization header at all, which is how the tests make a request
  // from someone who is not signed in.
  ProbeResult post(const QString& path, const QJsonObject& body, const QString& token = {}) {
    QList<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
    if (!token.isEmpty()) headers.append({"Authorization", "Bearer " + token.toUtf8()});
    return probe->send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
  }
  ProbeResult user(const QString& token) {
    return probe->send("GET", QStringLiteral("/api/auth/user"), {}, {{"Authorization", "Bearer " + token.toUtf8()}});
  }
  // Gives an empty string when the answer has no token, for instance on an error status. Callers
  // check for that before they use it, since user() would otherwise send a bearer header with
  // nothing in it.
  static QString tokenOf(const ProbeResult& answer) {
    return answer.json().value("data").toObject().value("access_token").toString();
  }

  DevServer server;
  // Destroyed before the server, being declared after it.
  std::unique_ptr<HttpProbe> probe;
};

TEST_F(RunRoutesTest, ANewNumberRegistersWithoutANameSoRegistrationContinues) {
  const ProbeResult registered = post(QStringLiteral("/api/auth/sms/register"),
                                      {{"country_code", "+1"}, {"phone", "5551234"}, {"sms_code", "123456"},
                                       {"channel_code", "ABCD2345"}});
  ASSERT_EQ(registered.status, 200) << registered.body.toStdString();
  const QString token = tokenOf(registered);
  ASSERT_FALSE(token.isEmpty());
  const ProbeResult me = user(token);
  ASSERT_EQ(me.status, 200);
  // Passes for an empty name as well as for a null or missing one: toString() turns the latter two
  // into a null string, and Qt treats null and empty strings as equal.
  EXPECT_EQ(me.json().value("data").toObject().value("first_name").toString(), QString());
}

TEST_F(RunRoutesTest, TheSeedMembersSignInAndTheirTokensAreAcceptedEverywhere) {
  // This number is known without any registration, and its member's first name is Grace; the tests
  // further down sign in with it as the returning member.
  const ProbeResult signedIn = post(QStringLiteral("/api/auth/sms/sign-in"),
                                    {{"country_code", "+1"}, {"phone", "5550100"}, {"sign_in_code", "123456"}});
  ASSERT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
  const QString token = tokenOf(signedIn);
  EXPECT_EQ(user(token).json().value("data").toObject().value("first_name").toString(), QStringLiteral("Grace"));

  // The same view is sent three times with a good token, a made-up one and none, so the
  // credentials alone decide between 200 and 401.
  const QJsonObject view{{"id", "p1"}, {"type", "post"}, {"viewed_at", "2025-03-01 10:00:00"}, {"meta", QJsonObject{}}};
  EXPECT_EQ(post(QStringLiteral("/api/views"), {{"data", QJsonArray{view}}}, token).status, 200);
  EXPECT_EQ(post(QStringLiteral("/api/views"), {{"data", QJsonArray{view}}}, QStringLiteral("token-1")).status, 401)
      << "no other sign-in flow hands out tokens here";
  EXPECT_EQ(post(QStringLiteral("/api/views"), {{"data", QJsonArray{view}}}).status, 401);

  // The refusal comes when the code is asked for, before any code could be entered, and the error
  // code tells the client why.
  const ProbeResult disabled = post(QStringLiteral("/api/auth/sms/sign-in/code"),
                                    {{"country_code", "+1"}, {"phone", "5550199"}});
  EXPECT_EQ(disabled.status, 403);
  EXPECT_EQ(disabled.json().value("error_code").toString(), QStringLiteral("account_disabled"));
}

// `make run` starts the backend anew each time; with the same accounts file
// the member registered in the last run is still known, token and all.
TEST_F(RunRoutesTest, AnAccountsFileCarriesAccountsAndTokensToTheNextServer) {
  // The folder and the files in it are removed when this object leaves scope.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("accounts.json"));
  // The file does not exist yet, which is accepted: it is a first run.
  ASSERT_TRUE(server.keepAccountsIn(file));
  const QString token = tokenOf(post(QStringLiteral("/api/auth/sms/register"),
                                     {{"country_code", "+44"}, {"phone", "7700900"}, {"sms_code", "123456"},
                                      {"channel_code", "ABCD2345"}}));
  ASSERT_FALSE(token.isEmpty());
  // A change made after the registration. The next server has to know the name Ada, so the file
  // must follow later edits and not just the creation of an account.
  ASSERT_EQ(post(QStringLiteral("/api/profiles"),
                 {{"first_name", "Ada"}, {"last_name", "Lovelace"}, {"bio", ""}, {"location_id", 101}}, token)
                .status,
            200);

  // The first server is still running here, so the account must already be in the file by now;
  // writing it only at shutdown would fail this test.
  DevServer next;
  quorvel::devserver::installRunRoutes(next);
  ASSERT_TRUE(next.keepAccountsIn(file));
  ASSERT_TRUE(next.start());
  HttpProbe nextProbe(next.baseUrl());
  // The token was handed out by the first server and is shown to the second without a new sign-in.
  const ProbeResult known =
      nextProbe.send("GET", QStringLiteral("/api/auth/user"), {}, {{"Authorization", "Bearer " + token.toUtf8()}});
  ASSERT_EQ(known.status, 200) << known.body.toStdString();
  EXPECT_EQ(known.json().value("data").toObject().value("first_name"), "Ada");
  // New tokens do not repeat the old ones.
  const QString again = tokenOf(nextProbe.send(
      "POST", QStringLiteral("/api/auth/sms/sign-in"),
      QJsonDocument(QJsonObject{{"country_code", "+44"}, {"phone", "7700900"}, {"sign_in_code", "123456"}})
          .toJson(QJsonDocument::Compact),
      {{"Content-Type", "application/json"}}));
  EXPECT_FALSE(again.isEmpty());
  EXPECT_NE(again, token);

  // A file that is not the server's is refused and left alone.
  const QString foreign = folder.filePath(QStringLiteral("foreign.json"));
  QFile out(foreign);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("not json");
  // Closing writes out the buffered bytes, so the server meets the whole content when it opens the
  // file.
  out.close();
  DevServer refused;
  quorvel::devserver::installRunRoutes(refused);
  EXPECT_FALSE(refused.keepAccountsIn(foreign));
  QFile kept(foreign);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // Compares the content, so a server that refused the file but had already emptied or rewritten
  // it would be caught.
  EXPECT_EQ(kept.readAll(), "not json");
}

// What the returning member does on their own channel and with their own
// content, answered as the service does: their post is theirs, a deleted
// comment leaves the count, the people of the channel have profiles, an
// uploaded picture comes back as it was sent, and the channels they run (and
// make) can be left like any other.
TEST_F(RunRoutesTest, TheReturningMembersPostsCommentsPeoplePicturesAndChannelsAreTheirOwn) {
  const QString token = tokenOf(post(QStringLiteral("/api/auth/sms/sign-in"),
                                     {{"country_code", "+1"}, {"phone", "5550100"}, {"sign_in_code", "123456"}}));
  ASSERT_FALSE(token.isEmpty());
  // Shared by the plain requests and, with a content type added, by the uploads below.
  const QList<std::pair<QByteArray, QByteArray>> auth{{"Authorization", "Bearer " + token.toUtf8()}};
  auto get = [&](const QString& path) { return probe->send("GET", path, {}, auth); };
  const QString me = user(token).json().value("data").toObject().value("id").toString();
  ASSERT_FALSE(me.isEmpty());

  // The channels the member runs, and one made now, can be left (not the
  // default channel, which nobody leaves).
  const ProbeResult runs = get(QStringLiteral("/api/groups?role=admin"));
  // Used three times: for the leave rule, to find a channel to post in, and for the lists of
  // people.
  const QJsonArray managed = runs.json().value("data").toArray();
  ASSERT_FALSE(managed.isEmpty()) << runs.status.value_or(-1) << " " << runs.body.left(300).toStdString();
  // Guards the rule checked in the loop: were all the channels default ones, it would hold without
  // a single channel that can be left.
  int leavable = 0;
  for (const QJsonValue& channel : managed) {
    const QJsonObject c = channel.toObject();
    EXPECT_EQ(c.value("can_leave").toBool(), !c.value("is_default").toBool()) << c.value("name").toString().toStdString();
    leavable += c.value("can_leave").toBool() ? 1 : 0;
  }
  EXPECT_GE(leavable, 1);
  const ProbeResult made = post(QStringLiteral("/api/groups"),
                                {{"name", "Evening Prayer"}, {"description", "We pray at night."}, {"visibility", "visible"},
                                 {"privacy", "public"}, {"poster_type", "all"}, {"commenter_type", "all"}}, token);
  ASSERT_EQ(made.status, 201) << made.body.toStdString();
  // Whoever makes a channel may leave it too, and the answer to its creation already says so.
  EXPECT_TRUE(made.json().value("data").toObject().value("can_leave").toBool());

  // A post is credited to the member who posts it.
  QString channelId;
  // The loop runs on after a match, so the last channel that allows both posts and comments is
  // taken. Which one it is does not matter, but both rights are needed for the steps that follow.
  for (const QJsonValue& channel : managed) {
    if (channel.toObject().value("can_post").toBool() && channel.toObject().value("can_comment").toBool()) {
      channelId = channel.toObject().value("id").toString();
    }
  }
  ASSERT_FALSE(channelId.isEmpty());
  const ProbeResult created = post(QStringLiteral("/api/groups/") + channelId + QStringLiteral("/postsV1043"),
                                   {{"type", "post"}, {"body", "Thank you all"}}, token);
  ASSERT_EQ(created.status, 201) << created.body.toStdString();
  const QString postId = created.json().value("data").toObject().value("id").toString();
  // Compared by id, which ties the post to the account; the next check reads the post again and
  // looks at the name.
  EXPECT_EQ(created.json().value("data").toObject().value("owner").toObject().value("id").toString(), me);
  // Takes the part of the full name before the first space, so the check does not depend on the
  // last name.
  EXPECT_EQ(get(QStringLiteral("/api/posts/") + postId).json().value("data").toObject().value("owner").toObject()
                .value("full_name").toString().section(QLatin1Char(' '), 0, 0),
            QStringLiteral("Grace"));

  // A comment counts while it is there.
  auto comments = [&] {
    // Fetches the post anew on each call, so the numbers 1 and 0 below are what the server holds
    // at that moment.
    return get(QStringLiteral("/api/posts/") + postId).json().value("data").toObject().value("comment_count").toInt();
  };
  const ProbeResult comment = post(QStringLiteral("/api/posts/") + postId + QStringLiteral("/comments"),
                                   {{"body", "Amen"}, {"mentions", QJsonArray{}}}, token);
  ASSERT_EQ(comment.status, 201) << comment.body.toStdString();
  EXPECT_EQ(comments(), 1);
  const QString commentId = comment.json().value("data").toObject().value("id").toString();
  // Answered 204 without a body, so the effect can only be seen by asking for the count again.
  EXPECT_EQ(probe->send("DELETE", QStringLiteral("/api/comments/") + commentId, {}, auth).status, 204);
  EXPECT_EQ(comments(), 0);

  // The people of the channel's lists and its join requests have profiles.
  QStringList people;
  // Both lists are read from the first channel the member runs; the ids are collected together
  // with those of the join requests and checked in one loop.
  for (const char* list : {"admins", "members"}) {
    for (const QJsonValue& person :
         get(QStringLiteral("/api/groups/") + managed.first().toObject().value("id").toString() + QLatin1Char('/') +
             QLatin1String(list)).json().value("data").toArray()) {
      people << person.toObject().value("id").toString();
    }
  }
  for (const QJsonValue& request : get(QStringLiteral("/api/join-requests")).json().value("data").toArray()) {
    const QJsonObject r = request.toObject();
    // A join request may carry the whole user or just the id, and either form gives the id to look
    // up.
    people << (r.contains("user") ? r.value("user").toObject().value("id").toString() : r.value("user_id").toString());
  }
  // Without people the loop below would check nothing and still pass.
  ASSERT_GE(people.size(), 3);
  for (const QString& id : people) {
    const ProbeResult profile = get(QStringLiteral("/api/profiles/") + id);
    EXPECT_EQ(profile.status, 200) << id.toStdString();
    EXPECT_FALSE(profile.json().value("data").toObject().value("full_name").toString().isEmpty()) << id.toStdString();
  }

  // An uploaded picture is kept and served back; other bytes are refused.
  QByteArray png;
  QBuffer buffer(&png);
  // The image writer needs an open device; the encoded bytes end up in png, which is later
  // compared with what is served.
  buffer.open(QIODevice::WriteOnly);
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(qRgb(10, 200, 30));
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  auto upload = [&](const QString& path, const QByteArray& bytes) {
    // A multipart body written by hand: "--b" opens the part, an empty line ends its headers and
    // "--b--" closes the form. The line break before the closing mark belongs to the mark and not
    // to the file, so the picture can come back byte for byte.
    const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"me.png\"\r\n"
                            "Content-Type: image/png\r\n\r\n" + bytes + "\r\n--b--\r\n";
    QList<std::pair<QByteArray, QByteArray>> headers = auth;
    headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "multipart/form-data; boundary=b"));
    return probe->send("POST", path, body, headers);
  };
  // The same steps for a member's picture and a channel's, as both end up under /api/images.
  for (const QString& path : {QStringLiteral("/api/profile-pictures"),
                              QStringLiteral("/api/groups/") + channelId + QStringLiteral("/avatar-images")}) {
    SCOPED_TRACE(path.toStdString());
    // The file name and the content type still claim a PNG here, so the refusal has to come from
    // the bytes themselves.
    EXPECT_EQ(upload(path, "not a picture").status, 422);
    const ProbeResult uploaded = upload(path, png);
    ASSERT_EQ(uploaded.status, 201) << uploaded.body.toStdString();
    const QString imageId = uploaded.json().value("data").toObject().value("id").toString();
    // This route answers with JSON that names the place of the picture. The probe resolves it
    // against the base URL, so a relative or an absolute address will do.
    const QString location = get(QStringLiteral("/api/images/") + imageId + QStringLiteral("/url")).json().value("url").toString();
    ASSERT_FALSE(location.isEmpty());
    const ProbeResult served = get(location);
    EXPECT_EQ(served.status, 200);
    // Byte equality, not likeness: a picture decoded and encoded again on the server could look
    // the same and fail here.
    EXPECT_EQ(served.body, png);
  }
}

// A member who signed up is one of the conversation people, as every member
// with a profile is: the conversations they make or are brought into carry
// their name, place and picture, which follow their profile, and the others
// find them among the people to write to.
TEST_F(RunRoutesTest, ASignedUpMemberIsAmongTheConversationPeopleWithTheirNameAndPicture) {
  const QString token = tokenOf(post(QStringLiteral("/api/auth/sms/register"),
                                     {{"country_code", "+1"}, {"phone", "5551234"}, {"sms_code", "123456"},
                                      {"channel_code", "ABCD2345"}}));
  ASSERT_FALSE(token.isEmpty());
  const QString newcomer = user(token).json().value("data").toObject().value("id").toString();
  ASSERT_FALSE(newcomer.isEmpty());
  const QList<std::pair<QByteArray, QByteArray>> auth{{"Authorization", "Bearer " + token.toUtf8()}};
  // The ids suggested to the holder of the given token. It is asked for both members, since each
  // of them must find the other people but not themselves.
  auto peopleOf = [&](const QString& bearer) {
    QStringList ids;
    for (const QJsonValue& person :
         probe->send("GET", QStringLiteral("/api/new-thread/suggestions"), {},
                     {{"Authorization", "Bearer " + bearer.toUtf8()}}).json().value("data").toArray()) {
      ids << person.toObject().value("id").toString();
    }
    return ids;
  };
  const QString grace = tokenOf(post(QStringLiteral("/api/auth/sms/sign-in"),
                                     {{"country_code", "+1"}, {"phone", "5550100"}, {"sign_in_code", "123456"}}));
  ASSERT_FALSE(grace.isEmpty());
  // Asked before the profile is made, so that the later check for the same id shows that the
  // profile is what brings the newcomer in.
  EXPECT_FALSE(peopleOf(grace).contains(newcomer)) << "no profile yet, nobody to write to";

  // The location is sent as a number; the conversation is expected to give the country that
  // belongs to it, Thailand for 107.
  ASSERT_EQ(post(QStringLiteral("/api/profiles"),
                 {{"first_name", "Lin"}, {"last_name", "Shu"}, {"bio", ""}, {"location_id", 107}}, token).status,
            200);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImage picture(32, 32, QImage::Format_RGB32);
  picture.fill(qRgb(200, 40, 90));
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  QList<std::pair<QByteArray, QByteArray>> form = auth;
  form.append(std::pair<QByteArray, QByteArray>("Content-Type", "multipart/form-data; boundary=b"));
  // The picture is uploaded before any conversation exists, and its id is then looked for in both
  // conversations.
  const ProbeResult uploaded =
      probe->send("POST", QStringLiteral("/api/profile-pictures"),
                  "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"me.png\"\r\n"
                  "Content-Type: image/png\r\n\r\n" + png + "\r\n--b--\r\n",
                  form);
  ASSERT_EQ(uploaded.status, 201) << uploaded.body.toStdString();
  const QString pictureId = uploaded.json().value("data").toObject().value("id").toString();

  // The newcomer starts a group with two of the seeded people.
  const QStringList people = peopleOf(token);
  // The group needs two others, and at(0) and at(1) below rely on there being that many.
  ASSERT_GE(people.size(), 2);
  EXPECT_FALSE(people.contains(newcomer)) << "one does not write to oneself";
  const ProbeResult group = post(QStringLiteral("/api/v1/threads"),
                                 {{"type", "group"}, {"member_ids", QJsonArray{people.at(0), people.at(1)}},
                                  {"name", "Night shift"}, {"client_id", "c-1"}},
                                 token);
  ASSERT_EQ(group.status, 201) << group.body.toStdString();
  const QJsonObject users = group.json().value("users").toObject();
  // Two ids were sent and three users come back: the one who makes the group is added without
  // being named.
  EXPECT_EQ(users.size(), 3);
  // The users are keyed by id. An absent entry would give an empty object, and the comparisons
  // below would then fail.
  const QJsonObject self = users.value(newcomer).toObject();
  // The full name is the first and last name joined by a space.
  EXPECT_EQ(self.value("full_name").toString(), QStringLiteral("Lin Shu"));
  EXPECT_EQ(self.value("first_name").toString(), QStringLiteral("Lin"));
  EXPECT_EQ(self.value("country").toString(), QStringLiteral("Thailand"));
  EXPECT_EQ(self.value("profile_picture").toObject().value("id").toString(), pictureId);
  for (const QString& id : {people.at(0), people.at(1)}) {
    EXPECT_FALSE(users.value(id).toObject().value("full_name").toString().isEmpty()) << id.toStdString();
  }

  // The returning member finds the newcomer and writes to them; a new name
  // shows in the next answer.
  EXPECT_TRUE(peopleOf(grace).contains(newcomer));
  // Posting a profile a second time changes the one there is. No picture is sent along, so the
  // check at the end also shows that the earlier one is kept.
  ASSERT_EQ(post(QStringLiteral("/api/profiles"),
                 {{"first_name", "Lin"}, {"last_name", "Shu-Fen"}, {"bio", ""}, {"location_id", 107}}, token).status,
            200);
  // A direct conversation names its one partner in member_id, where a group takes the list
  // member_ids. It is started by the other side, so the newcomer's details are seen here as
  // someone else's.
  const ProbeResult direct =
      post(QStringLiteral("/api/v1/threads"), {{"type", "direct"}, {"member_id", newcomer}, {"client_id", "c-2"}}, grace);
  ASSERT_EQ(direct.status, 201) << direct.body.toStdString();
  const QJsonObject other = direct.json().value("users").toObject().value(newcomer).toObject();
  EXPECT_EQ(other.value("full_name").toString(), QStringLiteral("Lin Shu-Fen"));
  EXPECT_EQ(other.value("profile_picture").toObject().value("id").toString(), pictureId);
}

}  // namespace

// Discover's search: channels whose name holds every word of the query come
// first, then the posts whose text does, each page of the size asked for; a
// post of a private channel the member is not in stays out of it.
TEST_F(RunRoutesTest, TheSearchFindsChannelsThenReadablePostsByEveryWordAndPagesThem) {
  const QString token = tokenOf(post(QStringLiteral("/api/auth/sms/sign-in"),
                                     {{"country_code", "+1"}, {"phone", "5550100"}, {"sign_in_code", "123456"}}));
  ASSERT_FALSE(token.isEmpty());
  const QList<std::pair<QByteArray, QByteArray>> auth{{"Authorization", "Bearer " + token.toUtf8()}};
  auto search = [&](const QString& query, int page, int perPage = 15) {
    // The encoded query goes in first. A space in it becomes %20, which arg() reads as place
    // marker 20; since it fills the lowest marker left, %2 and %3 are still replaced correctly.
    // This relies on queries made of letters and spaces, as they are here.
    return probe->send("GET",
                       QStringLiteral("/api/search?q=%1&page=%2&per_page=%3")
                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(query)))
                           .arg(page)
                           .arg(perPage),
                       {}, auth);
  };
  // The ids of the channels the member belongs to, against which the posts found in channels that
  // are not public are judged.
  QSet<QString> joined;
  for (const QJsonValue& channel : probe->send("GET", QStringLiteral("/api/my-channels"), {}, auth).json().value("data").toArray()) {
    joined.insert(channel.toObject().value("id").toString());
  }
  ASSERT_FALSE(joined.isEmpty());

  // Every page of a word found in channel names and in post texts alike.
  QStringList channels;
  QSet<QString> posts;
  // Below zero means that no page has been read yet. The first page sets the total and each later
  // page must repeat it.
  int total = -1;
  // Starts at 1 so that the first request is made; the answer then says how far the loop has to
  // go.
  int lastPage = 1;
  bool postSeen = false;
  for (int page = 1; page <= lastPage; ++page) {
    // Capitals and outer spaces on purpose: the texts are compared without regard to case, and the
    // blanks are not part of the word.
    const ProbeResult answer = search(QStringLiteral(" HOPE "), page, 4);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const QJsonObject meta = answer.json().value("meta").toObject();
    EXPECT_EQ(meta.value("current_page").toInt(), page);
    EXPECT_EQ(meta.value("per_page").toInt(), 4);
    if (total < 0) total = meta.value("total").toInt();
    EXPECT_EQ(meta.value("total").toInt(), total) << "page " << page;
    lastPage = meta.value("last_page").toInt();
    const QJsonArray items = answer.json().value("data").toArray();
    // Full pages hold four items and the last one the rest. With a total of 6, page 1 would have
    // min(4, 6) = 4 and page 2 min(4, 2) = 2.
    EXPECT_EQ(items.size(), std::min(4, total - (page - 1) * 4)) << "page " << page;
    for (const QJsonValue& value : items) {
      const QJsonObject item = value.toObject();
      if (item.value("channel").isObject()) {
        // postSeen lives outside the page loop, so the order of channels before posts is checked
        // across pages as well as within one.
        EXPECT_FALSE(postSeen) << "a channel after a post";
        EXPECT_TRUE(item.value("post").isNull());
        channels << item.value("channel").toObject().value("name").toString();
        continue;
      }
      postSeen = true;
      const QJsonObject found = item.value("post").toObject();
      // Leaves the test at once for an item of neither kind, since the checks below would only
      // repeat the failure for each field.
      ASSERT_FALSE(found.isEmpty()) << "an item with neither a channel nor a post";
      EXPECT_TRUE(found.value("body").toString().contains(QStringLiteral("hope"), Qt::CaseInsensitive));
      EXPECT_FALSE(found.value("owner").toObject().value("full_name").toString().isEmpty());
      const QJsonObject group = found.value("group").toObject();
      // A post may appear if its channel is public or if the member has joined it.
      EXPECT_TRUE(group.value("privacy").toString() == QLatin1String("public") || joined.contains(group.value("id").toString()))
          << "a post of " << group.value("name").toString().toStdString() << " the member cannot read";
      // The set spans all pages, so an item shifted from one page to the next is noticed.
      EXPECT_FALSE(posts.contains(found.value("id").toString())) << "a post on two pages";
      posts.insert(found.value("id").toString());
    }
  }
  // The list is compared whole, so a second matching channel or the same one listed twice would
  // fail as well.
  EXPECT_EQ(channels, QStringList{QStringLiteral("Hope for Families")});
  EXPECT_GE(posts.size(), 3);
  // Together with the check for repeats this shows that paging neither loses nor doubles an item.
  EXPECT_EQ(channels.size() + posts.size(), total);
  // Not implied by the counts above: one channel and three posts would fit on a single page of
  // four, and paging would go untested.
  EXPECT_GT(lastPage, 1);
  // Past the last page: no items, the same total.
  const ProbeResult beyond = search(QStringLiteral("hope"), lastPage + 1, 4);
  EXPECT_TRUE(beyond.json().value("data").toArray().isEmpty());
  EXPECT_EQ(beyond.json().value("meta").toObject().value("total").toInt(), total);

  // The words in any order; words found apart in no text find nothing.
  const struct {
    const char* query;
    bool found;
  } cases[] = {{"walk prayer", true}, {"Prayer  WALK", true}, {"prayer zebra", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const ProbeResult answer = search(QString::fromLatin1(c.query), 1);
    ASSERT_EQ(answer.status, 200);
    const QJsonArray items = answer.json().value("data").toArray();
    // Found or not is all that the table says; the loop below then looks at each item.
    EXPECT_EQ(!items.isEmpty(), c.found);
    for (const QJsonValue& value : items) {
      // For a channel item this would be an empty text and fail, so the query must find posts
      // only.
      const QString body = value.toObject().value("post").toObject().value("body").toString();
      EXPECT_TRUE(body.contains(QStringLiteral("prayer walk"))) << body.toStdString();
    }
  }

  // What the route refuses.
  EXPECT_EQ(search(QStringLiteral("   "), 1).status, 422);
  // Pages are counted from 1.
  EXPECT_EQ(search(QStringLiteral("hope"), 0).status, 422);
  // Sent through the plain get(), which adds no Authorization header, with parameters that are
  // otherwise valid.
  EXPECT_EQ(probe->get(QStringLiteral("/api/search?q=hope&page=1&per_page=15")).status, 401);
}
