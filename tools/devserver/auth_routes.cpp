/*
 * Serves a minimal sign-in flow with one fixed user, plus a set of routes open only to signed-in
 * requests. The flow remembers a single current token, which each sign-in, registration or refresh
 * replaces. The member routes don't know about that token: they ask a predicate given at
 * installation, so another sign-in flow can stand behind them. Their handlers check the predicate
 * first, then the body, and store nothing of what they receive.
 */
#include "devserver/auth_routes.h"

#include "devserver/dev_server.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

namespace quorvel::devserver {

namespace {

// The whole session of this flow: only the latest token counts, so a second sign-in ends the
// first. After two calls to issue, "token-2" works and "token-1" is refused.
struct AuthState {
  int issued = 0;
  QString current;
  QString issue() {
    current = QStringLiteral("token-") + QString::number(++issued);
    return current;
  }
};

HttpResponse tokenAnswer(const QString& token) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("access_token"), token}}}});
}

HttpResponse unauthorised() {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Unauthenticated.")}}, 401);
}

// Takes all field errors at once, keyed by field path, so that a client sees everything wrong with
// a request in one answer.
HttpResponse validationFailed(const QJsonObject& errors) {
  return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("The given data was invalid.")},
                                        {QStringLiteral("errors"), errors}},
                            422);
}

// The test for an empty token matters before the first sign-in: without it, a header of just
// "Bearer " with nothing after it would match.
bool authorised(const AuthState& state, const HttpRequest& request) {
  return !state.current.isEmpty() && request.header("Authorization") == "Bearer " + state.current.toUtf8();
}

// Whether a request carries a token some installed sign-in flow handed out.
using Authorised = std::function<bool(const HttpRequest&)>;

}  // namespace

void installAuthRoutes(DevServer& server) {
  // Shared by the handlers below and by the predicate passed to installMemberRoutes, so it lives
  // as long as one of them does.
  auto state = std::make_shared<AuthState>();

  // One handler serves both code routes, as it neither sends a code nor remembers the number. A
  // phone that isn't a string reads as empty and is refused too.
  auto codeRequest = [](const HttpRequest& request) {
    const QJsonObject body = request.jsonObject();
    if (body.value(QStringLiteral("phone")).toString().isEmpty()) {
      return HttpResponse::json(
          QJsonObject{{QStringLiteral("errors"), QJsonObject{{QStringLiteral("phone"), QJsonArray{QStringLiteral("required")}}}}},
          422);
    }
    return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("sent")}});
  };
  server.route("POST", QStringLiteral("/api/auth/sms/sign-in/code"), codeRequest);
  server.route("POST", QStringLiteral("/api/auth/sms/register/code"), codeRequest);

  server.route("POST", QStringLiteral("/api/auth/sms/sign-in"), [state](const HttpRequest& request) {
    // The code alone decides; the phone number is not looked at. A missing or numeric code reads
    // as an empty string and fails.
    if (request.jsonObject().value(QStringLiteral("sign_in_code")).toString() != QLatin1String("123456")) {
      return HttpResponse::json(QJsonObject{{QStringLiteral("errors"),
                                             QJsonObject{{QStringLiteral("sign_in_code"), QJsonArray{QStringLiteral("invalid")}}}}},
                                422);
    }
    return tokenAnswer(state->issue());
  });
  server.route("POST", QStringLiteral("/api/auth/sms/register"), [state](const HttpRequest& request) {
    if (request.jsonObject().value(QStringLiteral("sms_code")).toString() != QLatin1String("123456")) {
      return HttpResponse::json(QJsonObject{{QStringLiteral("errors"),
                                             QJsonObject{{QStringLiteral("sms_code"), QJsonArray{QStringLiteral("invalid")}}}}},
                                422);
    }
    return tokenAnswer(state->issue());
  });

  server.route("GET", QStringLiteral("/api/auth/user"), [state](const HttpRequest& request) {
    if (!authorised(*state, request)) return unauthorised();
    return HttpResponse::json(QJsonObject{
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("id"), QStringLiteral("0190a0b0-0000-7000-8000-000000000001")},
                     {QStringLiteral("first_name"), QStringLiteral("Ada")},
                     {QStringLiteral("last_name"), QStringLiteral("Lovelace")},
                     {QStringLiteral("full_name"), QStringLiteral("Ada Lovelace")},
                     {QStringLiteral("permissions"), QJsonArray{QStringLiteral("view_invites")}},
                     {QStringLiteral("roles"), QJsonArray{}}}}});
  });

  server.route("POST", QStringLiteral("/api/auth/refresh"), [state](const HttpRequest& request) {
    if (!authorised(*state, request)) return unauthorised();
    // Replaces the token that was just checked, so the client must use the new one from its next
    // request on.
    return tokenAnswer(state->issue());
  });

  // Tokens of this flow, and those of the server's own member accounts.
  installMemberRoutes(server, [state, &server](const HttpRequest& request) {
    // Either source is enough, and the server is asked only when this flow's own token does not
    // match.
    return authorised(*state, request) || server.isSignedIn(request);
  });
}

// Each handler keeps its own copy of the predicate and calls it anew for each request, so a token
// replaced later takes effect at once. The predicate must not be empty, since calling an empty
// std::function throws.
void installMemberRoutes(DevServer& server, std::function<bool(const HttpRequest&)> signedIn) {
  server.route("GET", QStringLiteral("/api/recovery-codes/<id>"), [signedIn](const HttpRequest& request) {
    if (!signedIn(request)) return unauthorised();
    // The code is derived from the id in the path: id 7 gives "RC-7".
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"),
                                           QJsonObject{{QStringLiteral("code"), QStringLiteral("RC-") + request.param(QStringLiteral("id"))},
                                                       {QStringLiteral("expires_at"), QStringLiteral("2030-01-01T00:00:00Z")}}}});
  });

  server.route("POST", QStringLiteral("/api/recovery-codes/<id>"), [signedIn](const HttpRequest& request) {
    if (!signedIn(request)) return unauthorised();
    // Answers "NEW-7" for id 7 and a later expiry, so a client can tell it from the GET answer.
    // Nothing is stored, so a later GET gives "RC-7" again.
    return HttpResponse::json(QJsonObject{{QStringLiteral("data"),
                                           QJsonObject{{QStringLiteral("code"), QStringLiteral("NEW-") + request.param(QStringLiteral("id"))},
                                                       {QStringLiteral("expires_at"), QStringLiteral("2030-01-02T00:00:00Z")}}}});
  });

  server.route("POST", QStringLiteral("/api/analytics"), [signedIn](const HttpRequest& request) {
    if (!signedIn(request)) return unauthorised();
    const QJsonObject body = request.jsonObject();
    // Errors are collected instead of returned at the first one. An empty object at the end means
    // the event is accepted.
    QJsonObject errors;
    for (const char* key : {"event", "description"}) {
      if (!body.value(QLatin1String(key)).isString()) {
        errors.insert(QLatin1String(key), QJsonArray{QStringLiteral("must be a string")});
      }
    }
    if (!body.value(QStringLiteral("meta")).isObject()) {
      errors.insert(QStringLiteral("meta"), QJsonArray{QStringLiteral("must be an object")});
    }
    if (!errors.isEmpty()) return validationFailed(errors);
    return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("ok")}});
  });
  // Post views in batches: {data: [{id, type, viewed_at "yyyy-MM-dd HH:mm:ss", meta {}}]}.
  server.route("POST", QStringLiteral("/api/views"), [signedIn](const HttpRequest& request) {
    if (!signedIn(request)) return unauthorised();
    const QJsonValue data = request.jsonObject().value(QStringLiteral("data"));
    // Checked before toArray, which would turn a missing or wrong value into an empty list and let
    // it pass. A real empty array is accepted with a count of 0.
    if (!data.isArray()) {
      return validationFailed(QJsonObject{{QStringLiteral("data"), QJsonArray{QStringLiteral("must be an array")}}});
    }
    const QJsonArray views = data.toArray();
    QJsonObject errors;
    for (qsizetype i = 0; i < views.size(); ++i) {
      // An entry that isn't an object becomes an empty one and so fails each check below, instead
      // of being skipped.
      const QJsonObject view = views.at(i).toObject();
      // Error keys carry the position, counted from 0: a second view without an id is reported as
      // "data.1.id".
      const QString at = QStringLiteral("data.") + QString::number(i);
      // The id must be a non-empty string; a JSON number reads as empty here and is reported as
      // missing.
      if (view.value(QStringLiteral("id")).toString().isEmpty()) {
        errors.insert(at + QStringLiteral(".id"), QJsonArray{QStringLiteral("required")});
      }
      if (!view.value(QStringLiteral("type")).isString()) {
        errors.insert(at + QStringLiteral(".type"), QJsonArray{QStringLiteral("required")});
      }
      // The format is strict: "2030-01-01 10:00:00" passes, while a "T" between date and time or a
      // day such as 2030-02-30 gives an invalid value.
      const QDateTime viewedAt =
          QDateTime::fromString(view.value(QStringLiteral("viewed_at")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      if (!viewedAt.isValid()) {
        errors.insert(at + QStringLiteral(".viewed_at"), QJsonArray{QStringLiteral("must match Y-m-d H:i:s")});
      }
      if (!view.value(QStringLiteral("meta")).isObject()) {
        errors.insert(at + QStringLiteral(".meta"), QJsonArray{QStringLiteral("must be an object")});
      }
    }
    // One faulty entry refuses the whole batch, so count in the answer below is the full number of
    // views sent.
    if (!errors.isEmpty()) return validationFailed(errors);
    return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("ok")},
                                          {QStringLiteral("count"), views.size()}});
  });
  // Video watch events in batches: {data: [{video_id, duration_watched, video_duration, stopped_reason,
  // started_at, stopped_at "yyyy-MM-dd HH:mm:ss", device_type, app_version}]}.
  server.route("POST", QStringLiteral("/api/video-watch-events"), [signedIn](const HttpRequest& request) {
    if (!signedIn(request)) return unauthorised();
    const QJsonValue data = request.jsonObject().value(QStringLiteral("data"));
    // Same rule as for views: the type is tested before the conversion, and an empty batch passes.
    if (!data.isArray()) {
      return validationFailed(QJsonObject{{QStringLiteral("data"), QJsonArray{QStringLiteral("must be an array")}}});
    }
    const QJsonArray events = data.toArray();
    QJsonObject errors;
    for (qsizetype i = 0; i < events.size(); ++i) {
      const QJsonObject event = events.at(i).toObject();
      // Ends in a dot here, so the field name can follow directly: the first event's missing
      // device type is reported as "data.0.device_type".
      const QString at = QStringLiteral("data.") + QString::number(i) + QLatin1Char('.');
      for (const char* key : {"video_id", "stopped_reason", "device_type", "app_version"}) {
        if (event.value(QLatin1String(key)).toString().isEmpty()) {
          errors.insert(at + QLatin1String(key), QJsonArray{QStringLiteral("required")});
        }
      }
      for (const char* key : {"duration_watched", "video_duration"}) {
        if (!event.value(QLatin1String(key)).isDouble() || event.value(QLatin1String(key)).toDouble() < 0) {
          errors.insert(at + QLatin1String(key), QJsonArray{QStringLiteral("must be a whole number of milliseconds")});
        }
      }
      for (const char* key : {"started_at", "stopped_at"}) {
        const QDateTime time =
            QDateTime::fromString(event.value(QLatin1String(key)).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!time.isValid()) errors.insert(at + QLatin1String(key), QJsonArray{QStringLiteral("must match Y-m-d H:i:s")});
      }
    }
    // As with views, a batch is taken whole or refused whole, with the errors of all events in one
    // answer.
    if (!errors.isEmpty()) return validationFailed(errors);
    return HttpResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("ok")},
                                          {QStringLiteral("count"), events.size()}});
  });
  // A protected resource for the client tests.
  server.route("GET", QStringLiteral("/api/ping"), [signedIn](const HttpRequest& request) {
    if (!signedIn(request)) return unauthorised();
    return HttpResponse::json(QJsonObject{{QStringLiteral("pong"), true}});
  });
}

}  // namespace quorvel::devserver
