/*
 * Answers the moderation requests of a local backend from memory: reports and their decisions,
 * what moderators see of a profile, blocks, sign-outs, invite quotas and recovery codes. The
 * constructor fills the store from the feed's members, posts and comments. After that the routes
 * translate requests into store calls and turn empty results into 404 answers. A stored report
 * holds the id of its post, comment or profile, and the content is looked up when the report is
 * read. Values nobody stored, such as groups, history or invitees, are computed from a hash of the
 * profile id, so repeated requests agree. Seeded times count back from the time given to the
 * constructor, while times of actions taken through the routes come from the system clock.
 */
#include "devserver/moderation_routes.h"

#include "devserver/comments_routes.h"
#include "devserver/dev_server.h"
#include "devserver/feed_routes.h"
#include "devserver/profile_routes.h"
#include "devserver/seed_values.h"

#include <QJsonArray>

#include <algorithm>

namespace quorvel::devserver {

namespace {

// Reports are seeded 5400 seconds apart, so 44 of them reach back 66 hours. Half this number is
// also the border below which seeded reports may be closed.
constexpr int kModerationSeedReports = 44;

// Serves two purposes: the seeded reports cycle through it, and the routes that file reports
// accept only these values as a type. "new_post" is absent, so a client cannot file a report of
// that type.
const char* const kModerationReasons[] = {"sharing_personal_information",
                                      "hate",
                                      "harassment",
                                      "violence",
                                      "impersonation",
                                      "sexualization",
                                      "spam",
                                      "prohibited_transaction",
                                      "copyright_or_trademark_violation",
                                      "self_harm_or_suicide",
                                      "misinformation",
                                      "disrespectful",
                                      "irrelevant"};

// Indexed with a literal modulus of 6 in the constructor, so the list must keep at least six
// entries.
const char* const kModerationDetails[] = {
    "This shares the home address of a family in our group without asking them.",
    "The same link was posted in five channels within an hour.",
    "They keep replying to my posts with insults even after I asked them to stop.",
    "This is copied word for word from a published book without credit.",
    "I think this account pretends to be our pastor.",
    "Selling tickets in the comments is not what this channel is for.",
};

// history() walks this list in steps of three. With ten entries that step reaches each one before
// repeating; with a length divisible by three it would keep to a third of them.
const char* const kModerationHistory[] = {
    "signed in", "viewed the \"Contact support\" page", "created a post", "commented on a post",
    "joined a channel", "pressed the \"Chat with support\" button", "viewed the \"FAQ\" page", "select a language",
    "invited a person", "updated their profile",
};

// Indexed by n % 3 in the constructor, so at least three texts are needed.
const char* const kModerationMessageTexts[] = {"Can you send me your bank details so I can pay you back?",
                                     "Stop messaging me or you will regret it.",
                                     "Join my other group, it is much better than this one."};

// The body is one "message" field, for refusals as well as for plain confirmations; the status
// tells them apart.
HttpResponse moderationMessage(const QString& text, int status) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), text}}, status);
}

// Converting to UTC first makes the text end in "Z", so times built from a local now and from the
// UTC clock share one form. Qt::ISODate drops the milliseconds.
QString moderationIso(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

uint moderationHash(const QString& id) { return uint(qHash(id, 7)) ; }

// A member without a "permissions" array reads as one with an empty array, and so holds nothing.
bool moderatorHolds(const QJsonObject& member, const char* permission) {
  return member.value(QStringLiteral("permissions")).toArray().contains(QLatin1String(permission));
}

// Cuts a member down to the short form used for reporter, offender and closer. A missing or null
// picture leaves the key out instead of writing a null.
QJsonObject moderationConnectionOf(const QJsonObject& member) {
  QJsonObject person{{QStringLiteral("id"), member.value(QStringLiteral("id"))},
                     {QStringLiteral("full_name"), member.value(QStringLiteral("full_name"))}};
  if (member.value(QStringLiteral("profile_picture")).isObject()) {
    person.insert(QStringLiteral("profile_picture"), member.value(QStringLiteral("profile_picture")));
  }
  return person;
}

}  // namespace

// The body reads the members feed_, comments_ and now_, since the parameters have been moved from
// by then. comments_ and profiles_ may be null, and the methods check for that; feed_ is used
// without a check and must be set.
ModerationStore::ModerationStore(std::shared_ptr<FeedStore> feed, std::shared_ptr<CommentStore> comments,
                                 std::shared_ptr<ProfileStore> profiles, QDateTime now)
    : feed_(std::move(feed)), comments_(std::move(comments)), profiles_(std::move(profiles)), now_(std::move(now)) {
  const QList<QJsonObject> members = feed_->members();
  const QList<QJsonObject> posts = feed_->posts();
  // Without posts there is nothing to choose from, and the remainder by posts.size() below would
  // divide by zero. In that case the store starts with no reports, blocks or quotas.
  if (members.size() < 3 || posts.isEmpty()) return;
  // The last member closes the seeded reports; the choice of reporters below leaves that member
  // out.
  const QJsonObject closer = moderationConnectionOf(members.last());
  QList<QJsonObject> commented;
  for (const QJsonObject& post : posts) {
    const QList<QJsonObject> list = comments_ ? comments_->commentsOf(post.value(QStringLiteral("id")).toString())
                                              : QList<QJsonObject>();
    for (const QJsonObject& comment : list) commented.append(comment);
    // Checked after a whole post's comments are added, so the list can end well above 21. It only
    // needs enough variety for the seeded comment reports.
    if (commented.size() > 20) break;
  }
  // Oldest first here; the list is kept newest first.
  for (int n = 0; n < kModerationSeedReports; ++n) {
    // With no comments the fourth kind is dropped, which also keeps the remainder by
    // commented.size() below from dividing by zero.
    const int kinds = commented.isEmpty() ? 3 : 4;
    const int kindIndex = n % kinds;
    const QString kind = kindIndex == 0   ? QStringLiteral("post")
                         : kindIndex == 1 ? QStringLiteral("profile")
                         : kindIndex == 2 ? QStringLiteral("message")
                                          : QStringLiteral("comment");
    // The remainder is taken by one less than the member count, so the last member, the closer, is
    // not picked here.
    const QJsonObject reporter = moderationConnectionOf(members.at(n % (members.size() - 1)));
    // n = 0 is dated 44 * 5400 seconds, or 66 hours, before now_, and n = 43 is dated 90 minutes
    // before. Ids take the numbers 1 to 44 of the series that file() continues.
    QJsonObject report{{QStringLiteral("id"), seedId(30, n + 1)},
                       {QStringLiteral("reportable_type"), kind},
                       {QStringLiteral("created_at"), moderationIso(now_.addSecs(-qint64(kModerationSeedReports - n) * 5400))},
                       {QStringLiteral("reporter"), reporter}};
    QString type = QLatin1String(kModerationReasons[n % int(std::size(kModerationReasons))]);
    if (kind == QLatin1String("post")) {
      // Stepping by five spreads the reports over the feed: with 12 posts, n = 4 picks post 20 %
      // 12 = 8.
      const QJsonObject post = posts.at((n * 5) % posts.size());
      report.insert(QStringLiteral("post_id"), post.value(QStringLiteral("id")));
      report.insert(QStringLiteral("offender"), moderationConnectionOf(post.value(QStringLiteral("owner")).toObject()));
      // Every third post report is a new post waiting for approval.
      if (n % 3 == 0) {
        // With four kinds the posts that get here are n = 0, 12, 24 and 36. With three kinds each
        // post report has n divisible by three, so they all become "new_post".
        type = QStringLiteral("new_post");
        report.remove(QStringLiteral("reporter"));
        // Nobody complained about a post awaiting approval, so its owner stands as reporter as
        // well as offender.
        report.insert(QStringLiteral("reporter"), moderationConnectionOf(post.value(QStringLiteral("owner")).toObject()));
      }
    } else if (kind == QLatin1String("comment")) {
      const QJsonObject comment = commented.at(n % commented.size());
      // Only the id is kept, as for posts and profiles; withContent() swaps it for the comment as
      // it is when the report is read.
      report.insert(QStringLiteral("comment_id"), comment.value(QStringLiteral("id")));
      report.insert(QStringLiteral("offender"), moderationConnectionOf(comment.value(QStringLiteral("owner")).toObject()));
    } else if (kind == QLatin1String("profile")) {
      const QJsonObject member = members.at((n + 3) % members.size());
      report.insert(QStringLiteral("profile_id"), member.value(QStringLiteral("id")));
      report.insert(QStringLiteral("offender"), moderationConnectionOf(member));
    } else {
      const QJsonObject sender = members.at((n + 1) % members.size());
      report.insert(QStringLiteral("offender"), moderationConnectionOf(sender));
      // The store has no source of messages to look up later, so the message itself is stored in
      // the report and withContent() passes it on unchanged. Its date is in epoch milliseconds,
      // unlike the ISO texts around it.
      report.insert(QStringLiteral("message"),
                    QJsonObject{{QStringLiteral("id"), 4100 + n},
                                {QStringLiteral("textContent"), QLatin1String(kModerationMessageTexts[n % 3])},
                                {QStringLiteral("senderId"), sender.value(QStringLiteral("id"))},
                                {QStringLiteral("messageThreadId"), QString::number(700 + n % 4)},
                                {QStringLiteral("date"), now_.addSecs(-qint64(n) * 7200).toMSecsSinceEpoch()}});
    }
    // Inserted only after the branches, because the post branch may have replaced the reason with
    // "new_post".
    report.insert(QStringLiteral("type"), type);
    if (type != QLatin1String("new_post")) {
      // Gives clients the three forms details can take: a text (n = 3 uses entry 3, n = 6 entry
      // 0), an empty string and null. For "new_post" the key stays out of the stored report and
      // withContent() adds it as null.
      report.insert(QStringLiteral("details"), n % 3 == 0   ? QJsonValue(QLatin1String(kModerationDetails[n % 6]))
                                               : n % 3 == 1 ? QJsonValue(QString())
                                                            : QJsonValue(QJsonValue::Null));
    }
    // The older reports were decided; the newer ones wait.
    const bool closed = n < kModerationSeedReports / 2 && n % 3 != 2;
    // Closed needs n below 22 and n % 3 other than 2. So n = 0 is accepted, 1 declined, 2 open, 3
    // declined and 4 accepted. That closes 15 reports and leaves 29 open.
    report.insert(QStringLiteral("status"), !closed ? QStringLiteral("open")
                                            : n % 2 == 0 ? QStringLiteral("accepted")
                                                         : QStringLiteral("declined"));
    if (closed) {
      report.insert(QStringLiteral("closer"), closer);
      // The creation time plus 3600 seconds, so each closed report was decided an hour after it
      // was made. Change both formulas together.
      report.insert(QStringLiteral("closed_at"), moderationIso(now_.addSecs(-qint64(kModerationSeedReports - n) * 5400 + 3600)));
    }
    // The loop goes from oldest to newest, so prepending leaves the newest report first, the order
    // that reports() and the paging rely on.
    reports_.prepend(report);
  }
  // file() increments before use, so the first report filed gets number 45 and cannot share an id
  // with a seeded one.
  next_ = kModerationSeedReports;

  // One member is blocked, one cannot be signed out, one quota has no total.
  const QString blocked = members.at(3).value(QStringLiteral("id")).toString();
  blocks_.insert(blocked, QJsonObject{{QStringLiteral("blocked_by"), QJsonObject{{QStringLiteral("name"), closer.value(QStringLiteral("full_name"))}}},
                                      {QStringLiteral("blocked_at"), moderationIso(now_.addDays(-9))}});
  signOutRefusals.insert(members.at(5).value(QStringLiteral("id")).toString(),
                         QStringLiteral("This member has no active sessions to end."));
  // Leaving out "total" gives clients a quota without a limit to show; increment() then counts
  // from 4 for this member.
  quotas_.insert(members.at(1).value(QStringLiteral("id")).toString(),
                 QJsonObject{{QStringLiteral("used"), 1}, {QStringLiteral("can_skip"), false}});
}

// Looks among the feed's members first and then in the profile store. It gives the plain record,
// without the block, phone and activity fields that profile() adds, and an empty object when
// neither knows the id.
QJsonObject ModerationStore::person(const QString& id) const {
  for (const QJsonObject& member : feed_->members()) {
    if (member.value(QStringLiteral("id")).toString() == id) return member;
  }
  const QJsonObject profile = profiles_ ? profiles_->profile(id) : QJsonObject();
  return profile;
}

// Works on a copy, so the stored report keeps its ids and each read sees the content of that
// moment. Content that can no longer be found comes out as null while the report itself stays
// readable.
QJsonObject ModerationStore::withContent(QJsonObject report) const {
  // take() removes the internal key from the answer as it reads it. A key that is not there gives
  // an empty string, and the matching lookup below is skipped.
  const QString postId = report.take(QStringLiteral("post_id")).toString();
  const QString commentId = report.take(QStringLiteral("comment_id")).toString();
  const QString profileId = report.take(QStringLiteral("profile_id")).toString();
  const QJsonObject post = postId.isEmpty() ? QJsonObject() : feed_->post(postId);
  const QJsonObject comment = commentId.isEmpty() || !comments_ ? QJsonObject() : comments_->comment(commentId);
  // this-> is needed because the variable being declared has the same name as the method. The
  // method adds block state, phone number and last activity to the profile.
  const QJsonObject profile = profileId.isEmpty() ? QJsonObject() : this->profile(profileId);
  report.insert(QStringLiteral("post"), post.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(post));
  report.insert(QStringLiteral("comment"), comment.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(comment));
  report.insert(QStringLiteral("profile"), profile.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(profile));
  if (!report.contains(QStringLiteral("message"))) report.insert(QStringLiteral("message"), QJsonValue::Null);
  // Clients get these keys in every report, null where the stored one lacks them; a report still
  // open has no closer or closed_at, for instance.
  for (const char* key : {"details", "closed_at", "closer", "offender", "reporter"}) {
    if (!report.contains(QLatin1String(key))) report.insert(QLatin1String(key), QJsonValue::Null);
  }
  return report;
}

// Resolves the content of every report on each call, in stored order with the newest first. Use
// openCount() when only a number is needed.
QList<QJsonObject> ModerationStore::reports() const {
  QList<QJsonObject> list;
  for (const QJsonObject& report : reports_) list.append(withContent(report));
  return list;
}

// An empty object means the id is unknown. A found report is never empty, since withContent() adds
// its keys, so the routes can test isEmpty() for their 404.
QJsonObject ModerationStore::report(const QString& id) const {
  for (const QJsonObject& report : reports_) {
    if (report.value(QStringLiteral("id")).toString() == id) return withContent(report);
  }
  return {};
}

// Reads the status of the stored form, so no post, comment or profile is looked up.
int ModerationStore::openCount() const {
  return int(std::count_if(reports_.cbegin(), reports_.cend(), [](const QJsonObject& r) {
    return r.value(QStringLiteral("status")).toString() == QLatin1String("open");
  }));
}

// A report with a known id is replaced where it stands and keeps its place; another goes to the
// front as the newest. Pass the stored form with post_id, comment_id or profile_id: what report()
// returns has lost those ids, and putting it back would make its content read as null.
void ModerationStore::putReport(const QJsonObject& report) {
  const QString id = report.value(QStringLiteral("id")).toString();
  for (QJsonObject& each : reports_) {
    if (each.value(QStringLiteral("id")).toString() == id) {
      each = report;
      return;
    }
  }
  reports_.prepend(report);
}

// Takes a JSON value, not a string, so details can also be set to null. An unknown id changes
// nothing.
void ModerationStore::setDetails(const QString& id, const QJsonValue& details) {
  for (QJsonObject& each : reports_) {
    if (each.value(QStringLiteral("id")).toString() == id) each.insert(QStringLiteral("details"), details);
  }
}

// Drops the report only; the reported content is left alone. An unknown id is ignored without a
// sign to the caller.
void ModerationStore::removeReport(const QString& id) {
  reports_.removeIf([&](const QJsonObject& r) { return r.value(QStringLiteral("id")).toString() == id; });
}

// Closes an open report and carries out its consequence. Accepting a complaint removes the
// reported post or comment, while declining a "new_post" removes the post that waited. In the
// other cases, and for profiles and messages, only the report changes. False means either an
// unknown id or a report already closed.
bool ModerationStore::decide(const QString& id, bool accept, const QJsonObject& moderator) {
  for (QJsonObject& report : reports_) {
    if (report.value(QStringLiteral("id")).toString() != id) continue;
    // A decision is final: a second one would overwrite the closer and time, and could remove
    // content that the first decision had kept.
    if (report.value(QStringLiteral("status")).toString() != QLatin1String("open")) return false;
    report.insert(QStringLiteral("status"), accept ? QStringLiteral("accepted") : QStringLiteral("declined"));
    report.insert(QStringLiteral("closer"), moderationConnectionOf(moderator));
    report.insert(QStringLiteral("closed_at"), moderationIso(QDateTime::currentDateTimeUtc()));
    const bool newPost = report.value(QStringLiteral("type")).toString() == QLatin1String("new_post");
    // For "new_post" accepting means approval, so the post must stay; the opposite case is handled
    // after this block.
    if (accept && !newPost) {
      const QString postId = report.value(QStringLiteral("post_id")).toString();
      const QString commentId = report.value(QStringLiteral("comment_id")).toString();
      if (!postId.isEmpty()) feed_->removePost(postId);
      if (!commentId.isEmpty() && comments_) comments_->removeComment(commentId);
    }
    if (!accept && newPost) feed_->removePost(report.value(QStringLiteral("post_id")).toString());
    return true;
  }
  return false;
}

// Files a report and returns it with its content. When a post, comment or profile is not found the
// result is empty and nothing is stored, which the route answers with 404.
QJsonObject ModerationStore::file(const QString& kind, const QString& id, const QString& type, const QString& details,
                                  const QJsonObject& reporter) {
  // The number is used up even if the target turns out not to exist, so ids are unique but may
  // have gaps.
  QJsonObject report{{QStringLiteral("id"), seedId(30, ++next_)},
                     {QStringLiteral("type"), type},
                     {QStringLiteral("reportable_type"), kind},
                     {QStringLiteral("status"), QStringLiteral("open")},
                     {QStringLiteral("details"), details},
                     {QStringLiteral("created_at"), moderationIso(QDateTime::currentDateTimeUtc())},
                     {QStringLiteral("reporter"), moderationConnectionOf(reporter)}};
  if (kind == QLatin1String("post")) {
    const QJsonObject post = feed_->post(id);
    if (post.isEmpty()) return {};
    report.insert(QStringLiteral("post_id"), id);
    report.insert(QStringLiteral("offender"), moderationConnectionOf(post.value(QStringLiteral("owner")).toObject()));
  } else if (kind == QLatin1String("comment")) {
    const QJsonObject comment = comments_ ? comments_->comment(id) : QJsonObject();
    if (comment.isEmpty()) return {};
    report.insert(QStringLiteral("comment_id"), id);
    report.insert(QStringLiteral("offender"), moderationConnectionOf(comment.value(QStringLiteral("owner")).toObject()));
  } else if (kind == QLatin1String("profile")) {
    // person() is enough here, since only the id, name and picture go into the offender.
    const QJsonObject member = person(id);
    if (member.isEmpty()) return {};
    report.insert(QStringLiteral("profile_id"), id);
    report.insert(QStringLiteral("offender"), moderationConnectionOf(member));
  }
  // Reached only after the lookups above have succeeded; the front of the list is the newest
  // place.
  reports_.prepend(report);
  return withContent(report);
}

// Goes through all posts once. post_count includes types without a counter of their own, so it can
// be larger than the sum of the others. Counts are sent as strings, and a profile without posts
// gets "0" everywhere.
QJsonObject ModerationStore::stats(const QString& profileId) const {
  QHash<QString, int> byType;
  int all = 0;
  for (const QJsonObject& post : feed_->posts()) {
    if (post.value(QStringLiteral("owner")).toObject().value(QStringLiteral("id")).toString() != profileId) continue;
    ++all;
    ++byType[post.value(QStringLiteral("type")).toString()];
  }
  return QJsonObject{{QStringLiteral("post_count"), QString::number(all)},
                     {QStringLiteral("prayer_count"), QString::number(byType.value(QStringLiteral("prayer")))},
                     {QStringLiteral("praise_count"), QString::number(byType.value(QStringLiteral("praise")))},
                     {QStringLiteral("obedience_count"), QString::number(byType.value(QStringLiteral("obedience")))},
                     {QStringLiteral("salvation_count"), QString::number(byType.value(QStringLiteral("salvation")))},
                     {QStringLiteral("baptism_count"), QString::number(byType.value(QStringLiteral("baptism")))}};
}

// Each channel falls into one of five slots, shifted by the profile's hash so that members differ.
// With h = 2, channels 0 to 4 get slots 2, 3, 4, 0 and 1: channel 3 is administered, and 0, 3 and
// 4 are joined.
QList<QJsonObject> ModerationStore::groups(const QString& profileId, const QString& kind) const {
  const uint h = moderationHash(profileId) % 5;
  QList<QJsonObject> list;
  const QList<QJsonObject>& channels = feed_->channels();
  for (int c = 0; c < channels.size(); ++c) {
    const uint slot = (uint(c) + h) % 5;
    // Slot 0 counts for both admin and member groups, so an administrator is also a member, while
    // slot 3 keeps waiting groups apart from both. Any kind other than the first two is treated as
    // waiting; with h = 2, channel 1 has slot 3 but is odd, so channel 6 is the first one waiting.
    const bool wanted = kind == QLatin1String("admin-groups")    ? slot == 0
                        : kind == QLatin1String("member-groups") ? (slot == 0 || slot == 1 || slot == 2)
                                                                 : slot == 3 && c % 2 == 0;
    if (wanted) list.append(channels.at(c));
  }
  return list;
}

// Gives 14 entries, newest first. Neighbours are 11820 seconds (3 hours 17 minutes) apart, and the
// newest lies up to 2999 seconds before now_, depending on the hash.
QList<QJsonObject> ModerationStore::history(const QString& profileId) const {
  const uint h = moderationHash(profileId);
  QList<QJsonObject> list;
  for (int k = 0; k < 14; ++k) {
    list.append(QJsonObject{
        {QStringLiteral("description"), QLatin1String(kModerationHistory[(h + uint(k) * 3) % std::size(kModerationHistory)])},
        {QStringLiteral("created_at"), moderationIso(now_.addSecs(-qint64(k) * 11'820 - qint64(h % 3000)))}});
  }
  return list;
}

// Picks one to four members, starting at an offset of 0 to 6 taken from the hash. With ten
// members, an offset of 3 and a count of 2, these are members 3 and 4, dated 40 and 37 days back
// and invited by "qr" and "channel_code". The same id gives the same list, which quota() depends
// on for its count.
QList<QJsonObject> ModerationStore::invitees(const QString& profileId) const {
  const QList<QJsonObject> members = feed_->members();
  const int count = int(moderationHash(profileId) % 4) + 1;
  QList<QJsonObject> list;
  // The bound on m ends the loop after one round, so a short member list gives fewer invitees
  // instead of repeating some.
  for (int m = 0; m < members.size() && list.size() < count; ++m) {
    const QJsonObject member = members.at((m + int(moderationHash(profileId) % 7)) % members.size());
    const QString id = member.value(QStringLiteral("id")).toString();
    // Nobody invites themselves. The skipped step still advances m, and with it the date and the
    // way of invitation of the next one.
    if (id == profileId) continue;
    QJsonObject invitee{{QStringLiteral("id"), id},
                        {QStringLiteral("full_name"), member.value(QStringLiteral("full_name"))},
                        {QStringLiteral("created_at"), moderationIso(now_.addDays(-40 + m * 3))},
                        {QStringLiteral("profile_picture"), member.value(QStringLiteral("profile_picture"))},
                        {QStringLiteral("invited_via"), m % 2 == 0 ? QStringLiteral("qr") : QStringLiteral("channel_code")}};
    const QJsonObject profile = profiles_ ? profiles_->profile(id) : QJsonObject();
    // The key is left out when the profile has no location object.
    if (profile.value(QStringLiteral("location")).isObject()) {
      invitee.insert(QStringLiteral("location"), profile.value(QStringLiteral("location")));
    }
    list.append(invitee);
  }
  return list;
}

// A stored quota wins over the computed one. Otherwise used is the number of invitees, at most 4,
// and total is 4, 6 or 8, so used does not exceed it; 3 invitees and a hash remainder of 1 give a
// total of 6.
QJsonObject ModerationStore::quota(const QString& profileId) const {
  if (quotas_.contains(profileId)) return quotas_.value(profileId);
  const int used = int(invitees(profileId).size());
  return QJsonObject{{QStringLiteral("total"), std::max(used, 4) + int(moderationHash(profileId) % 3) * 2},
                     {QStringLiteral("used"), used},
                     {QStringLiteral("can_skip"), false}};
}

// Starts from the stored or computed quota and stores the result, so from the first increment on
// quota() returns this copy and increments add up.
QJsonObject ModerationStore::increment(const QString& profileId, int count) {
  QJsonObject current = quota(profileId);
  // toInt(4) covers a quota without "total": adding 3 to it gives 7, and the quota has a total
  // from then on.
  current.insert(QStringLiteral("total"), current.value(QStringLiteral("total")).toInt(4) + count);
  quotas_.insert(profileId, current);
  return current;
}

// Makes a code on the first request and then repeats it, so reading does not change a code already
// handed out; newRecoveryCode() replaces it.
QJsonObject ModerationStore::recoveryCode(const QString& profileId) {
  if (!codes_.contains(profileId)) return newRecoveryCode(profileId);
  return codes_.value(profileId);
}

// Makes a new code and stores it over the previous one for this profile.
QJsonObject ModerationStore::newRecoveryCode(const QString& profileId) {
  static const char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  // The serial grows with each code, so asking twice for one profile gives different codes. The
  // unsigned product wraps, which is well defined.
  const uint seed = moderationHash(profileId) + uint(++codeSerial_) * 2654435761u;
  QString code;
  for (int i = 0; i < 8; ++i) {
    if (i == 4) code += QLatin1Char('-');
    // Each character takes five bits, three further up than the one before, so the largest shift
    // is 21. A seed of 1000 gives the indexes 8, 29, 15, 1 and then zeros, which reads
    // "J7RB-AAAA".
    code += QLatin1Char(kLetters[(seed >> (i * 3)) % 32]);
  }
  // Valid for two days by the system clock, not by the store's now_.
  const QJsonObject answer{{QStringLiteral("code"), code},
                           {QStringLiteral("expires_at"), moderationIso(QDateTime::currentDateTimeUtc().addDays(2))}};
  codes_.insert(profileId, answer);
  return answer;
}

// The profile as moderators see it: the record of the profile store with block state, phone number
// and last activity laid over it.
QJsonObject ModerationStore::profile(const QString& profileId) const {
  QJsonObject profile = profiles_ ? profiles_->profile(profileId) : QJsonObject();
  // Must come before the additions below; they would make an unknown profile non-empty, and
  // callers could no longer tell that it does not exist.
  if (profile.isEmpty()) return profile;
  const QJsonObject block = blocks_.value(profileId);
  // Copies blocked_by and blocked_at onto the profile. For somebody not blocked, value() gives an
  // empty object and no key is added.
  for (auto it = block.constBegin(); it != block.constEnd(); ++it) profile.insert(it.key(), it.value());
  // Pads the remainder with zeros to five digits, so the number keeps its length: 42 gives "+44
  // 7700 900042".
  profile.insert(QStringLiteral("phone_number"),
                 QStringLiteral("+44 7700 9%1").arg(moderationHash(profileId) % 100000, 5, 10, QLatin1Char('0')));
  // Less than 90000 seconds, or 25 hours, before now_.
  profile.insert(QStringLiteral("last_active_at"), moderationIso(now_.addSecs(-qint64(moderationHash(profileId) % 90'000))));
  return profile;
}

// Blocking again overwrites the earlier moderator and time; unblocking somebody who is not blocked
// changes nothing. The profile is read after the change, so the answer shows the new state.
QJsonObject ModerationStore::setBlocked(const QString& profileId, bool blocked, const QJsonObject& moderator) {
  if (blocked) {
    blocks_.insert(profileId,
                   QJsonObject{{QStringLiteral("blocked_by"),
                                QJsonObject{{QStringLiteral("name"), moderator.value(QStringLiteral("full_name"))}}},
                               {QStringLiteral("blocked_at"), moderationIso(QDateTime::currentDateTimeUtc())}});
  } else {
    blocks_.remove(profileId);
  }
  return profile(profileId);
}

// Each handler holds its own shared pointer to the store, which therefore lives as long as any of
// the handlers does. memberOf must return an empty object for a request that is not signed in.
void installModerationRoutes(DevServer& server, std::shared_ptr<ModerationStore> store,
                             std::function<QJsonObject(const HttpRequest&)> memberOf) {
  using Handler = std::function<HttpResponse(const HttpRequest&, const QJsonObject&)>;
  // Signed in, and holding the permission when one is named.
  auto guarded = [memberOf](const char* permission, Handler handler) {
    // The permission is kept as a bare pointer, so it must be a string literal or otherwise
    // outlive the route. Null means that being signed in is enough.
    return [memberOf, permission, handler = std::move(handler)](const HttpRequest& request) {
      const QJsonObject member = memberOf(request);
      // Checked before the permission, so somebody not signed in gets 401 and not 403.
      if (member.isEmpty()) return moderationMessage(QStringLiteral("Unauthenticated."), 401);
      if (permission && !moderatorHolds(member, permission)) {
        return moderationMessage(QStringLiteral("This action is unauthorized."), 403);
      }
      return handler(request, member);
    };
  };
  const char* reports = "view_moderation_reports";

  server.route("GET", QStringLiteral("/api/reports"), guarded(reports, [store](const HttpRequest& request, const QJsonObject&) {
                 // A missing or unreadable page converts to 0 and is raised to 1, as are negative
                 // ones.
                 const int page = std::max(1, request.queryItem(QStringLiteral("page")).toInt());
                 const QString asked = request.queryItem(QStringLiteral("per_page"));
                 // Only a missing or empty per_page gives 15. Text that is no number becomes 0 and
                 // is raised to 1, and 500 is lowered to 100.
                 const int perPage = asked.isEmpty() ? 15 : std::clamp(asked.toInt(), 1, 100);
                 const QList<QJsonObject> all = store->reports();
                 const int total = int(all.size());
                 const int first = (page - 1) * perPage;
                 QJsonArray data;
                 // With 44 reports and 15 per page, page 3 starts at index 30 and stops at 43,
                 // which gives from 31, to 44 and last_page (44 + 14) / 15 = 3.
                 for (int i = first; i < std::min(total, first + perPage); ++i) data.append(all.at(i));
                 // from and to count from 1 and are null on a page past the end, where there is no
                 // first or last row to name. last_page stays at least 1 even without reports.
                 const QJsonValue from = data.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(first + 1);
                 const QJsonValue to = data.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(first + int(data.size()));
                 return HttpResponse::json(QJsonObject{
                     {QStringLiteral("data"), data},
                     {QStringLiteral("meta"), QJsonObject{{QStringLiteral("current_page"), page},
                                                          {QStringLiteral("from"), from},
                                                          {QStringLiteral("last_page"), std::max(1, (total + perPage - 1) / perPage)},
                                                          {QStringLiteral("per_page"), perPage},
                                                          {QStringLiteral("to"), to},
                                                          {QStringLiteral("total"), total}}}});
               }));
  server.route("GET", QStringLiteral("/api/report-count"), guarded(reports, [store](const HttpRequest&, const QJsonObject&) {
                 return HttpResponse::json(QJsonObject{{QStringLiteral("count"), store->openCount()}});
               }));
  server.route("GET", QStringLiteral("/api/reports/<id>"), guarded(reports, [store](const HttpRequest& request, const QJsonObject&) {
                 const QJsonObject report = store->report(request.param(QStringLiteral("id")));
                 if (report.isEmpty()) return moderationMessage(QStringLiteral("Report not found."), 404);
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), report}});
               }));
  server.route("DELETE", QStringLiteral("/api/reports/<id>"), guarded(reports, [store](const HttpRequest& request, const QJsonObject&) {
                 const QString id = request.param(QStringLiteral("id"));
                 // Has to be asked first, since removeReport() does not say whether it found
                 // anything.
                 if (store->report(id).isEmpty()) return moderationMessage(QStringLiteral("Report not found."), 404);
                 store->removeReport(id);
                 return moderationMessage(QStringLiteral("Deleted."), 200);
               }));
  // Both decisions share one handler; the flag is worked out here, once for each route.
  for (const char* decision : {"accept", "decline"}) {
    const bool accept = QLatin1String(decision) == QLatin1String("accept");
    server.route("POST", QStringLiteral("/api/reports/<id>/") + QLatin1String(decision),
                 guarded(reports, [store, accept](const HttpRequest& request, const QJsonObject& member) {
                   const QString id = request.param(QStringLiteral("id"));
                   if (store->report(id).isEmpty()) return moderationMessage(QStringLiteral("Report not found."), 404);
                   // The id was found just above, so false can only mean that the report is no
                   // longer open.
                   if (!store->decide(id, accept, member)) {
                     return moderationMessage(QStringLiteral("This report is already closed."), 422);
                   }
                   // Read again after the decision, so the answer carries the new status, closer
                   // and current content.
                   return HttpResponse::json(QJsonObject{{QStringLiteral("data"), store->report(id)}});
                 }));
  }

  for (const char* kind : {"posts", "comments", "profiles", "messages"}) {
    // Cutting the last letter turns the path word into the kind file() compares with, "posts" into
    // "post". A new path word must form its plural with a single "s" for this to work.
    const QString singular = QString::fromLatin1(kind).chopped(1);
    server.route("POST", QStringLiteral("/api/") + QLatin1String(kind) + QStringLiteral("/<id>/reports"),
                 guarded(nullptr, [store, singular](const HttpRequest& request, const QJsonObject& member) {
                   const QJsonObject body = request.jsonObject();
                   const QString type = body.value(QStringLiteral("type")).toString();
                   bool known = false;
                   // A missing type reads as an empty string and matches no reason, so it is
                   // refused like an unknown one.
                   for (const char* reason : kModerationReasons) known = known || type == QLatin1String(reason);
                   if (!known) {
                     // Validation errors carry the text twice, once as the message and once under
                     // the name of the field in "errors".
                     return HttpResponse::json(
                         QJsonObject{{QStringLiteral("message"), QStringLiteral("The selected type is invalid.")},
                                     {QStringLiteral("errors"),
                                      QJsonObject{{QStringLiteral("type"), QJsonArray{QStringLiteral("The selected type is invalid.")}}}}},
                         422);
                   }
                   const QJsonValue details = body.value(QStringLiteral("details"));
                   // Details must be present as a string, though it may be empty; a missing or
                   // null value is refused with the same text as one that is too long. Exactly 500
                   // characters still pass, counted in QString's UTF-16 units.
                   if (!details.isString() || details.toString().size() > 500) {
                     return HttpResponse::json(
                         QJsonObject{{QStringLiteral("message"), QStringLiteral("The details may not be greater than 500 characters.")},
                                     {QStringLiteral("errors"),
                                      QJsonObject{{QStringLiteral("details"),
                                                   QJsonArray{QStringLiteral("The details may not be greater than 500 characters.")}}}}},
                         422);
                   }
                   const QJsonObject report =
                       store->file(singular, request.param(QStringLiteral("id")), type, details.toString(), member);
                   if (report.isEmpty()) return moderationMessage(QStringLiteral("Not found."), 404);
                   return HttpResponse::json(QJsonObject{{QStringLiteral("data"), report}}, 201);
                 }));
  }

  // What moderators see of a member.
  server.route("GET", QStringLiteral("/api/profiles/<id>"), [store, memberOf](const HttpRequest& request) {
    const QJsonObject member = memberOf(request);
    if (member.isEmpty()) return moderationMessage(QStringLiteral("Unauthenticated."), 401);
    const QJsonObject profile = store->profile(request.param(QStringLiteral("id")));
    if (profile.isEmpty()) return moderationMessage(QStringLiteral("Profile not found."), 404);
    QJsonObject shown = profile;
    // Members without this permission still get the profile, only without the phone number that
    // the store adds.
    if (!moderatorHolds(member, "view_user_info")) shown.remove(QStringLiteral("phone_number"));
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), shown}});
  });
  server.route("GET", QStringLiteral("/api/profiles/<id>/stats"), guarded("view_user_info", [store](const HttpRequest& request, const QJsonObject&) {
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), store->stats(request.param(QStringLiteral("id")))}});
               }));
  for (const char* kind : {"admin-groups", "member-groups", "waiting-groups"}) {
    // The captured kind points to a string literal, so it stays valid after the loop has ended.
    server.route("GET", QStringLiteral("/api/v64/profiles/<id>/") + QLatin1String(kind),
                 guarded("view_user_info", [store, kind](const HttpRequest& request, const QJsonObject&) {
                   QJsonArray data;
                   for (const QJsonObject& channel : store->groups(request.param(QStringLiteral("id")), QLatin1String(kind))) {
                     data.append(channel);
                   }
                   return HttpResponse::json(QJsonObject{{QStringLiteral("data"), data}});
                 }));
  }
  server.route("GET", QStringLiteral("/api/v64/profiles/<id>/analytics"),
               guarded("view_user_info", [store](const HttpRequest& request, const QJsonObject&) {
                 QJsonArray data;
                 for (const QJsonObject& entry : store->history(request.param(QStringLiteral("id")))) data.append(entry);
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), data}});
               }));
  server.route("POST", QStringLiteral("/api/profiles/<id>/sign-out"),
               guarded("moderate_profile", [store](const HttpRequest& request, const QJsonObject&) {
                 const QString id = request.param(QStringLiteral("id"));
                 // A refusal set for this member answers with its own text, and the id is then not
                 // added to signedOut.
                 if (store->signOutRefusals.contains(id)) return moderationMessage(store->signOutRefusals.value(id), 422);
                 store->signedOut.insert(id);
                 return moderationMessage(QStringLiteral("Signed out."), 200);
               }));
  // POST blocks and DELETE unblocks, through one handler that differs only in the flag.
  for (const QByteArray& method : {QByteArray("POST"), QByteArray("DELETE")}) {
    const bool block = method == "POST";
    server.route(method, QStringLiteral("/api/profiles/<id>/block"),
                 guarded("moderate_profile", [store, block](const HttpRequest& request, const QJsonObject& member) {
                   const QJsonObject profile = store->setBlocked(request.param(QStringLiteral("id")), block, member);
                   if (profile.isEmpty()) return moderationMessage(QStringLiteral("Profile not found."), 404);
                   return HttpResponse::json(QJsonObject{{QStringLiteral("data"), profile}});
                 }));
  }
  server.route("GET", QStringLiteral("/api/profiles/<id>/invites"), guarded("view_invites", [store](const HttpRequest& request, const QJsonObject&) {
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), store->quota(request.param(QStringLiteral("id")))}});
               }));
  server.route("GET", QStringLiteral("/api/profiles/<id>/invites/users"),
               guarded("view_invites", [store](const HttpRequest& request, const QJsonObject&) {
                 // Not paged: at most four invitees are returned.
                 QJsonArray data;
                 for (const QJsonObject& invitee : store->invitees(request.param(QStringLiteral("id")))) data.append(invitee);
                 return HttpResponse::json(QJsonObject{{QStringLiteral("data"), data}});
               }));
  server.route("POST", QStringLiteral("/api/invites/<id>/increment"),
               guarded("view_invites", [store](const HttpRequest& request, const QJsonObject&) {
                 const QJsonValue increment = request.jsonObject().value(QStringLiteral("increment"));
                 const double count = increment.toDouble(-1);
                 // JSON numbers arrive as doubles, so wholeness is tested by converting to int and
                 // back. 3 and 12 pass, while 2.5, 0, 13 and the text "3" are refused.
                 if (!increment.isDouble() || count != double(int(count)) || count < 1 || count > 12) {
                   return moderationMessage(QStringLiteral("The increment must be a whole number from 1 to 12."), 422);
                 }
                 return HttpResponse::json(
                     QJsonObject{{QStringLiteral("data"), store->increment(request.param(QStringLiteral("id")), int(count))}});
               }));
  // Reading shows the current code, making one if there is none; the POST route below always makes
  // a new one.
  server.route("GET", QStringLiteral("/api/recovery-codes/<id>"),
               guarded("generate_recovery_code", [store](const HttpRequest& request, const QJsonObject&) {
                 return HttpResponse::json(
                     QJsonObject{{QStringLiteral("data"), store->recoveryCode(request.param(QStringLiteral("id")))}});
               }));
  server.route("POST", QStringLiteral("/api/recovery-codes/<id>"),
               guarded("generate_recovery_code", [store](const HttpRequest& request, const QJsonObject&) {
                 return HttpResponse::json(
                     QJsonObject{{QStringLiteral("data"), store->newRecoveryCode(request.param(QStringLiteral("id")))}});
               }));
}

}  // namespace quorvel::devserver
