/*
 * Serves a phone-number sign-in and membership backend from memory, with an optional JSON file
 * behind it. One AccountState, shared by the route handlers and server callbacks, finds accounts
 * by phone for sign-in and registration and by bearer token afterwards. Both lookups lead to the
 * same Account objects, so a profile stored under one token shows under the member's other tokens
 * too. Handlers validate the request, change the state, write it out through keep and answer with
 * JSON. The seeded accounts are made before the accounts keeper can run, and a stored file then
 * replaces them.
 */
#include "devserver/account_routes.h"

#include "devserver/dev_server.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

#include <memory>

namespace quorvel::devserver {

namespace {

// One member, held through shared pointers by the phone and token maps at once. Handlers change
// the fields in place, so a change reaches the file only when keep is called afterwards.
struct Account {
  QString id;
  QString firstName;
  QString lastName;
  QString bio;
  // Either JSON null or the numeric id of a place. Other kinds of value resolve to no address in
  // profileJson.
  QJsonValue locationId = QJsonValue::Null;
  bool disabled = false;
  bool homeReached = false;
  // Moderators hold every permission; other members may invite and create
  // channels.
  bool moderator = false;
};

// Holds the accounts, tokens and invitation codes behind the routes. A token must point to the
// very object stored in byPhone, because toJson finds the phone of a token by comparing pointers;
// a copied Account would lose its tokens in the file.
struct AccountState {
  QHash<QString, std::shared_ptr<Account>> byPhone;   // "+1 5550100"
  QHash<QString, std::shared_ptr<Account>> byToken;
  // Both counters only go up, so a token or account id is not given out twice, even after restore
  // has replaced the maps.
  int tokens = 0;
  int accounts = 0;
  // The invitation codes GET /api/invitations and registration accept: the
  // seeded one and every one handed out since the server started.
  QSet<QString> invitationCodes{QString::fromLatin1(kValidInvitationCode)};
  // Number behind the latest invitation code. Like the codes themselves it is left out of toJson,
  // so numbering starts again with each run.
  int invitationsIssued = 0;
  // Where the accounts are kept between runs (empty: nowhere).
  QString file;

  // Builds the form that restore reads back. Each account carries its phone as a field, since the
  // phone is the map key and not part of Account.
  QJsonObject toJson() const {
    QJsonArray people;
    for (auto it = byPhone.cbegin(); it != byPhone.cend(); ++it) {
      const Account& a = *it.value();
      people.append(QJsonObject{{QStringLiteral("phone"), it.key()},
                                {QStringLiteral("id"), a.id},
                                {QStringLiteral("first_name"), a.firstName},
                                {QStringLiteral("last_name"), a.lastName},
                                {QStringLiteral("bio"), a.bio},
                                {QStringLiteral("location_id"), a.locationId},
                                {QStringLiteral("disabled"), a.disabled},
                                {QStringLiteral("home_reached"), a.homeReached},
                                {QStringLiteral("moderator"), a.moderator}});
    }
    // Tokens are stored as token to phone, because pointers mean nothing in a later run. The inner
    // loop searches for the phone whose account is the same object; restore uses that phone to
    // link the token again.
    QJsonObject issued;
    for (auto it = byToken.cbegin(); it != byToken.cend(); ++it) {
      for (auto person = byPhone.cbegin(); person != byPhone.cend(); ++person) {
        if (person.value() == it.value()) issued.insert(it.key(), person.key());
      }
    }
    // "tokens" is the token map while "issued" is the counter of tokens handed out, and "created"
    // is the counter behind the account ids. Renaming a key here needs the same change in restore.
    return QJsonObject{{QStringLiteral("accounts"), people},
                       {QStringLiteral("tokens"), issued},
                       {QStringLiteral("issued"), tokens},
                       {QStringLiteral("created"), accounts}};
  }

  // Replaces the accounts by those of the file; false when it cannot be read.
  bool restore(const QJsonObject& stored) {
    // The new maps are filled on the side and assigned only at the end, so an entry without a
    // phone makes restore return false with the present accounts and tokens untouched.
    QHash<QString, std::shared_ptr<Account>> phones;
    for (const QJsonValue& value : stored.value(QStringLiteral("accounts")).toArray()) {
      const QJsonObject o = value.toObject();
      const QString phone = o.value(QStringLiteral("phone")).toString();
      if (phone.isEmpty()) return false;
      auto a = std::make_shared<Account>();
      a->id = o.value(QStringLiteral("id")).toString();
      a->firstName = o.value(QStringLiteral("first_name")).toString();
      a->lastName = o.value(QStringLiteral("last_name")).toString();
      a->bio = o.value(QStringLiteral("bio")).toString();
      a->locationId = o.value(QStringLiteral("location_id"));
      // A missing key reads as Undefined, and inserting Undefined into a QJsonObject leaves the
      // key out. Turning it into null keeps location_id present in profiles.
      if (a->locationId.isUndefined()) a->locationId = QJsonValue::Null;
      a->disabled = o.value(QStringLiteral("disabled")).toBool();
      a->homeReached = o.value(QStringLiteral("home_reached")).toBool();
      // The returning member is a moderator also in files kept before moderators existed.
      a->moderator = o.value(QStringLiteral("moderator")).toBool() ||
                     phone == QString::fromLatin1(kReturningMemberDialCode) + QLatin1Char(' ') +
                                  QString::fromLatin1(kReturningMemberPhone);
      phones.insert(phone, a);
    }
    QHash<QString, std::shared_ptr<Account>> issued;
    const QJsonObject tokenMap = stored.value(QStringLiteral("tokens")).toObject();
    for (auto it = tokenMap.constBegin(); it != tokenMap.constEnd(); ++it) {
      // A token whose phone has no account in the file yields a null pointer and is dropped, so
      // byToken never gains an entry without an account here.
      if (const auto account = phones.value(it.value().toString())) issued.insert(it.key(), account);
    }
    // The maps are replaced, not merged: seeded accounts absent from the file disappear, and
    // tokens issued before the restore stop working unless the file lists them.
    byPhone = phones;
    byToken = issued;
    // Taking the larger value keeps new numbers clear of old ones. With three seeded accounts and
    // a stored "created" of 5 the next id ends in 6; with no stored value the counter stays at 3.
    tokens = std::max(tokens, stored.value(QStringLiteral("issued")).toInt());
    accounts = std::max(accounts, stored.value(QStringLiteral("created")).toInt());
    return true;
  }

  // Writes the accounts to the file, when there is one.
  void keep() const {
    // An empty path turns saving off, which is the case while the accounts are seeded. Otherwise
    // the complete state is rewritten each time, and failures are not reported to the caller.
    if (file.isEmpty()) return;
    // QSaveFile writes to a temporary file and swaps it in on commit, so an interrupted or failed
    // write leaves the earlier file whole.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return;
    // Access is narrowed to the owner before the content, which includes usable tokens, is
    // written.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(QJsonDocument(toJson()).toJson());
    out.commit();
  }

  // Replaces an account already stored under the key, so callers look the phone up first. The file
  // is written before the caller can fill in names, so those need another keep.
  std::shared_ptr<Account> add(const QString& phoneKey) {
    auto account = std::make_shared<Account>();
    // The counter is padded to twelve decimal digits: the first account gets an id ending in
    // 000000000001, the second in 000000000002.
    account->id = QStringLiteral("0190a0b0-0000-7000-8000-%1").arg(++accounts, 12, 10, QLatin1Char('0'));
    byPhone.insert(phoneKey, account);
    keep();
    return account;
  }
  // Adds a token without removing earlier ones, so an account can be signed in several times at
  // once. The counter is raised first, which makes the first token "account-token-1".
  QString issue(const std::shared_ptr<Account>& account) {
    const QString token = QStringLiteral("account-token-") + QString::number(++tokens);
    byToken.insert(token, account);
    keep();
    return token;
  }
  // Finds the account for the bearer token, or null when the header has another scheme or the
  // token is unknown. The prefix with its space is seven characters long, hence mid(7). Disabled
  // accounts are not filtered out here.
  std::shared_ptr<Account> signedIn(const HttpRequest& request) const {
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer ")) return nullptr;
    return byToken.value(QString::fromUtf8(header.mid(7)));
  }
};

struct Place {
  int id;
  const char* address;
  const char* country;
};

// The ids must stay distinct, since placeById returns the first match. The texts are read as
// UTF-8.
constexpr Place kPlaces[] = {
    {101, "London, England, United Kingdom", "United Kingdom"},
    {102, "Londonderry, Northern Ireland, United Kingdom", "United Kingdom"},
    {103, "Lagos, Nigeria", "Nigeria"},
    {104, "Lima, Peru", "Peru"},
    {105, "Paris, Ile-de-France, France", "France"},
    {106, "Berlin, Germany", "Germany"},
    {107, "Bangkok, Thailand", "Thailand"},
    {108, "Kolkata, West Bengal, India", "India"},
    {109, "Istanbul, Turkey", "Turkey"},
    {110, "Austin, Texas, United States", "United States"},
};

HttpResponse message(const QString& text, int status) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), text}}, status);
}

// The text appears twice, as the overall message and as the only entry in the list for the field,
// so a client can use either.
HttpResponse fieldError(const QString& field, const QString& text) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), text},
                                        {QStringLiteral("errors"), QJsonObject{{field, QJsonArray{text}}}}},
                            422);
}

HttpResponse unauthorised() { return message(QStringLiteral("Unauthenticated."), 401); }

HttpResponse tokenAnswer(const QString& token) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("access_token"), token}}}});
}

QJsonObject userJson(const Account& account) {
  // Trimming removes the joining space when a name is missing: "Grace" with no last name gives
  // "Grace", and a new account without names gives an empty string.
  const QString full = (account.firstName + QLatin1Char(' ') + account.lastName).trimmed();
  return QJsonObject{{QStringLiteral("id"), account.id},
                     {QStringLiteral("first_name"), account.firstName},
                     {QStringLiteral("last_name"), account.lastName},
                     {QStringLiteral("full_name"), full},
                     {QStringLiteral("permissions"),
                      account.moderator
                          ? QJsonArray{QStringLiteral("create_channels"), QStringLiteral("generate_recovery_code"),
                                       QStringLiteral("moderate_profile"), QStringLiteral("view_invites"),
                                       QStringLiteral("view_moderation_reports"), QStringLiteral("view_user_info")}
                          : QJsonArray{QStringLiteral("view_invites"), QStringLiteral("create_channels")}},
                     {QStringLiteral("roles"), QJsonArray{}}};
}

QJsonObject placeJson(const Place& place) {
  return QJsonObject{{QStringLiteral("id"), place.id},
                     {QStringLiteral("address"), QString::fromUtf8(place.address)},
                     {QStringLiteral("country"), QString::fromUtf8(place.country)}};
}

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown id.
const Place* placeById(int id) {
  for (const Place& place : kPlaces) {
    if (place.id == id) return &place;
  }
  return nullptr;
}

// Starts from userJson so that id and names are built in one place, then drops what belongs to the
// signed-in user answer only. Address and country are both null unless locationId is a number
// found in the table.
QJsonObject profileJson(const Account& account) {
  QJsonObject profile = userJson(account);
  profile.remove(QStringLiteral("permissions"));
  profile.remove(QStringLiteral("roles"));
  profile.insert(QStringLiteral("bio"), account.bio);
  profile.insert(QStringLiteral("location_id"), account.locationId);
  const Place* place = account.locationId.isDouble() ? placeById(account.locationId.toInt()) : nullptr;
  profile.insert(QStringLiteral("location_address"),
                 place ? QJsonValue(QString::fromUtf8(place->address)) : QJsonValue(QJsonValue::Null));
  profile.insert(QStringLiteral("location_country"),
                 place ? QJsonValue(QString::fromUtf8(place->country)) : QJsonValue(QJsonValue::Null));
  return profile;
}

// Digits and spaces only, 4 to 15 digits.
bool validPhone(const QString& phone) {
  // The pattern needs at least one character, so a phone that is missing or not a string, which
  // reads as empty, is refused.
  static const QRegularExpression allowed(QStringLiteral("^[0-9 ]+$"));
  QString digits = phone;
  digits.remove(QLatin1Char(' '));
  return allowed.match(phone).hasMatch() && digits.size() >= 3 && digits.size() <= 15;
}

// Must yield the same form as the seeded keys: dial code, one space, number without spaces. With
// country code "+1", both "555 0100" and "5550100" become "+1 5550100".
QString phoneKey(const QJsonObject& body) {
  QString phone = body.value(QStringLiteral("phone")).toString();
  phone.remove(QLatin1Char(' '));
  return body.value(QStringLiteral("country_code")).toString() + QLatin1Char(' ') + phone;
}

}  // namespace

// Each handler that needs the state holds a copy of the shared pointer, which keeps it alive after
// this function returns. Some capture the server by reference, so it must outlive them.
void installAccountRoutes(DevServer& server) {
  auto state = std::make_shared<AccountState>();
  {
    auto member = state->add(QString::fromLatin1(kReturningMemberDialCode) + QLatin1Char(' ') +
                             QString::fromLatin1(kReturningMemberPhone));
    member->firstName = QStringLiteral("Grace");
    member->lastName = QStringLiteral("Hopper");
    member->moderator = true;
    auto disabled = state->add(QString::fromLatin1(kReturningMemberDialCode) + QLatin1Char(' ') +
                               QString::fromLatin1(kDisabledMemberPhone));
    disabled->firstName = QStringLiteral("Dana");
    disabled->lastName = QStringLiteral("Scully");
    disabled->disabled = true;
    auto plain = state->add(QString::fromLatin1(kReturningMemberDialCode) + QLatin1Char(' ') +
                            QString::fromLatin1(kPlainMemberPhone));
    plain->firstName = QStringLiteral("Alan");
    plain->lastName = QStringLiteral("Turing");
  }

  server.route("POST", QStringLiteral("/api/auth/sms/sign-in/code"), [state](const HttpRequest& request) {
    const QJsonObject body = request.jsonObject();
    if (!validPhone(body.value(QStringLiteral("phone")).toString())) {
      return fieldError(QStringLiteral("phone"), QStringLiteral("Invalid phone number format."));
    }
    // An unknown number is answered like a known one; only a disabled account is singled out, with
    // an error_code the client can test.
    const auto account = state->byPhone.value(phoneKey(body));
    if (account && account->disabled) {
      return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("This account is disabled.")},
                                            {QStringLiteral("error_code"), QStringLiteral("account_disabled")}},
                                403);
    }
    return message(QStringLiteral("sent"), 200);
  });

  server.route("POST", QStringLiteral("/api/auth/sms/sign-in"), [state](const HttpRequest& request) {
    const QJsonObject body = request.jsonObject();
    const auto account = state->byPhone.value(phoneKey(body));
    // An unknown number and a wrong code get the same answer. The disabled check follows, so its
    // 403 appears only after a correct code.
    if (!account || body.value(QStringLiteral("sign_in_code")).toString() != QLatin1String(kAccountSmsCode)) {
      return fieldError(QStringLiteral("sign_in_code"), QStringLiteral("The code is not valid."));
    }
    if (account->disabled) return message(QStringLiteral("This account is disabled."), 403);
    return tokenAnswer(state->issue(account));
  });

  server.route("POST", QStringLiteral("/api/auth/sms/register/code"), [](const HttpRequest& request) {
    if (!validPhone(request.jsonObject().value(QStringLiteral("phone")).toString())) {
      return fieldError(QStringLiteral("phone"), QStringLiteral("Invalid phone number format."));
    }
    return message(QStringLiteral("sent"), 200);
  });

  server.route("POST", QStringLiteral("/api/auth/sms/register"), [state](const HttpRequest& request) {
    const QJsonObject body = request.jsonObject();
    if (body.value(QStringLiteral("sms_code")).toString() != QLatin1String(kAccountSmsCode)) {
      return fieldError(QStringLiteral("sms_code"), QStringLiteral("The code is not valid."));
    }
    // Either code is enough. Neither is used up, so the same invitation can register several
    // numbers.
    const bool byChannel = body.value(QStringLiteral("channel_code")).toString() == QLatin1String(kValidChannelCode);
    const bool byInvitation = state->invitationCodes.contains(body.value(QStringLiteral("invite_code")).toString());
    if (!byChannel && !byInvitation) {
      return fieldError(QStringLiteral("channel_code"), QStringLiteral("A channel code or an invitation is needed."));
    }
    const QString key = phoneKey(body);
    auto account = state->byPhone.value(key);
    // A number that already has an account keeps it, with its id and profile, and just gets
    // another token. Calling add regardless would put an empty account in its place.
    if (!account) account = state->add(key);
    return tokenAnswer(state->issue(account));
  });

  server.route("GET", QStringLiteral("/api/auth/user"), [state](const HttpRequest& request) {
    const auto account = state->signedIn(request);
    if (!account) return unauthorised();
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), userJson(*account)}});
  });

  server.route("POST", QStringLiteral("/api/auth/refresh"), [state](const HttpRequest& request) {
    const auto account = state->signedIn(request);
    if (!account) return unauthorised();
    // The token that made the request stays valid beside the new one.
    return tokenAnswer(state->issue(account));
  });

  server.route("POST", QStringLiteral("/api/channel-codes/validate"), [](const HttpRequest& request) {
    const bool valid = request.jsonObject().value(QStringLiteral("code")).toString() == QLatin1String(kValidChannelCode);
    return HttpResponse::json(QJsonObject{{QStringLiteral("valid"), valid}});
  });

  server.route("GET", QStringLiteral("/api/invitations"), [state](const HttpRequest& request) {
    if (!state->invitationCodes.contains(request.queryItem(QStringLiteral("code")))) {
      return message(QStringLiteral("Invitation not found."), 404);
    }
    return HttpResponse::bytes("valid", "text/plain; charset=utf-8");
  });

  // A new invitation each time, for the channels in "groups" (a list of
  // channel ids, possibly empty); the answer is the link its QR code shows.
  server.route("POST", QStringLiteral("/api/invitations"), [state, &server](const HttpRequest& request) {
    if (!state->signedIn(request)) return unauthorised();
    const QJsonValue groups = request.jsonObject().value(QStringLiteral("groups"));
    const QJsonArray ids = groups.toArray();
    // The type test on groups is needed because toArray turns a missing or wrong value into an
    // empty array, and all_of is true for an empty one. So [] passes, while a missing "groups" or
    // [7] is refused.
    const bool listOfIds =
        groups.isArray() && std::all_of(ids.begin(), ids.end(), [](const QJsonValue& id) { return id.isString(); });
    if (!listOfIds) return fieldError(QStringLiteral("groups"), QStringLiteral("The groups must be a list of channel ids."));
    // Padded to six digits: the first code is QV000001. It has to be in invitationCodes before the
    // link is answered, since the lookup and registration both check that set.
    const QString code = QStringLiteral("QV%1").arg(++state->invitationsIssued, 6, 10, QLatin1Char('0'));
    state->invitationCodes.insert(code);
    return HttpResponse::json(QJsonValue(server.websiteUrl() + QStringLiteral("/qr-download?code=") + code));
  });

  server.route("GET", QStringLiteral("/api/locations"), [state](const HttpRequest& request) {
    if (!state->signedIn(request)) return unauthorised();
    const QString query = request.queryItem(QStringLiteral("query")).trimmed();
    QJsonArray found;
    // Every address contains the empty string, so without this test a blank query would list all
    // places. The query "lon" finds 101 and 102.
    if (!query.isEmpty()) {
      for (const Place& place : kPlaces) {
        if (QString::fromUtf8(place.address).contains(query, Qt::CaseInsensitive)) found.append(placeJson(place));
      }
    }
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), found}});
  });

  server.route("GET", QStringLiteral("/api/profiles"), [state, &server](const HttpRequest& request) {
    const auto account = state->signedIn(request);
    if (!account) return unauthorised();
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), server.completeProfile(profileJson(*account))}});
  });

  server.route("POST", QStringLiteral("/api/profiles"), [state, &server](const HttpRequest& request) {
    const auto account = state->signedIn(request);
    if (!account) return unauthorised();
    const QJsonObject body = request.jsonObject();
    const QString first = body.value(QStringLiteral("first_name")).toString().trimmed();
    const QString last = body.value(QStringLiteral("last_name")).toString().trimmed();
    if (first.isEmpty()) return fieldError(QStringLiteral("first_name"), QStringLiteral("The first name is required."));
    const QJsonValue location = body.value(QStringLiteral("location_id"));
    // Accepts no location, a known id as a number, or the same id as a string. Text such as "abc"
    // converts to 0, which is no place, and is refused.
    if (!location.isNull() && !location.isUndefined() &&
        !(location.isDouble() && placeById(location.toInt())) &&
        !(location.isString() && placeById(location.toString().toInt()))) {
      return fieldError(QStringLiteral("location_id"), QStringLiteral("The location is unknown."));
    }
    // Nothing is changed until all checks have passed, so a refused request leaves the profile as
    // it was. The stored values are replaced as a whole: leaving out bio, last_name or location_id
    // clears it.
    account->firstName = first;
    account->lastName = last;
    account->bio = body.value(QStringLiteral("bio")).toString();
    // Stored as a number in either case, "105" becoming 105, because profileJson looks up places
    // for numbers only.
    account->locationId = location.isString() ? QJsonValue(location.toString().toInt())
                          : location.isDouble() ? location
                                                : QJsonValue(QJsonValue::Null);
    state->keep();
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"), server.completeProfile(profileJson(*account))}});
  });

  server.route("POST", QStringLiteral("/api/onboarding/home-reached"), [state](const HttpRequest& request) {
    const auto account = state->signedIn(request);
    if (!account) return unauthorised();
    // Read before the flag is set, so first_drain is true once per account. The flag is saved with
    // the account, so a restart with the same file does not bring it back.
    const bool first = !account->homeReached;
    account->homeReached = true;
    state->keep();
    return HttpResponse::json(QJsonObject{{QStringLiteral("first_drain"), first}});
  });

  server.route("POST", QStringLiteral("/api/analytics"), [state](const HttpRequest& request) {
    if (!state->signedIn(request)) return unauthorised();
    return message(QStringLiteral("ok"), 200);
  });

  // These callbacks let the server resolve a request through the same tokens as the routes above.
  // Without a valid token they give false, an empty id or an empty object.
  server.setSignedInCheck([state](const HttpRequest& request) { return state->signedIn(request) != nullptr; });
  server.setAccountIdLookup([state](const HttpRequest& request) {
    const auto account = state->signedIn(request);
    return account ? account->id : QString();
  });
  server.setMemberLookup([state](const HttpRequest& request) {
    const auto account = state->signedIn(request);
    return account ? userJson(*account) : QJsonObject();
  });
  server.setMemberProfilesLookup([state, &server] {
    QList<QJsonObject> profiles;
    for (const auto& account : std::as_const(state->byPhone)) {
      // Accounts registered but not yet named are left out along with disabled ones. Of the seeded
      // three, Grace and Alan are listed and Dana is not. The order is that of a hash and must not
      // be relied on.
      if (account->disabled || account->firstName.isEmpty()) continue;
      profiles.append(server.completeProfile(profileJson(*account)));
    }
    return profiles;
  });
  // A path without a file is no error: the present accounts become its first content. An existing
  // file that cannot be opened, parsed or restored gives false.
  server.setAccountsKeeper([state](const QString& path) {
    QFile stored(path);
    if (stored.exists()) {
      if (!stored.open(QIODevice::ReadOnly)) return false;
      QJsonParseError error;
      const QJsonDocument document = QJsonDocument::fromJson(stored.readAll(), &error);
      if (error.error != QJsonParseError::NoError || !document.isObject() || !state->restore(document.object())) {
        return false;
      }
    }
    // Set only after a successful restore. Setting it earlier would let the next keep overwrite a
    // file that could not be read.
    state->file = path;
    state->keep();
    return true;
  });
}

// Makes the private place table available outside this unit in the same form the locations route
// answers.
QJsonObject seededPlace(int id) {
  const Place* place = placeById(id);
  return place ? placeJson(*place) : QJsonObject();
}

}  // namespace quorvel::devserver
