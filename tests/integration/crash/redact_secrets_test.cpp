#include "core/crash/redact_secrets.h"

#include <gtest/gtest.h>

using quorvel::core::redactSecrets;

namespace {

struct RedactCase {
  const char* input;
  const char* expected;
};

TEST(RedactSecrets, MasksSecretValuesAndLeavesTheRestAlone) {
  const RedactCase cases[] = {
      // Authorization schemes and bare JSON web tokens.
      {"Authorization: Bearer abc.DEF-123_x~+/=", "Authorization: Bearer ***"},
      {"authorization: bearer abc", "authorization: bearer ***"},
      {"Authorization: Basic dXNlcjpwYXNz", "Authorization: Basic ***"},
      {"got eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl back", "got *** back"},
      // JSON members: strings, numbers, spacing kept, null kept.
      {R"({"token":"t0k","name":"ann"})", R"({"token":"***","name":"ann"})"},
      {R"({"access_token" : "a\"b", "refresh_token": "r"})",
       R"({"access_token" : "***", "refresh_token": "***"})"},
      {R"({"password": "p w", "code": 123456, "sms_code": "0000"})",
       R"({"password": "***", "code": "***", "sms_code": "***"})"},
      {R"({"recovery_code":"RC-1","refresh_token":null})", R"({"recovery_code":"***","refresh_token":null})"},
      {R"({"Token":"x"})", R"({"Token":"***"})"},
      // JSON escaped inside a JSON string.
      {R"(body: "{\"code\":\"4242\",\"phone\":\"+1\"}")", R"(body: "{\"code\":\"***\",\"phone\":\"+1\"}")"},
      // Form bodies and query strings.
      {"phone=%2B15550100&code=123456", "phone=%2B15550100&code=***"},
      {"GET /callback?code=abc&state=1", "GET /callback?code=***&state=1"},
      {"password=hunter2", "password=***"},
      // The text form of value classes.
      {"Provider tokenProvider was initialized with Token(accessToken: aaa, refreshToken: bbb)",
       "Provider tokenProvider was initialized with Token(accessToken: ***, refreshToken: ***)"},
      {"Credentials(smsCode: 1234)", "Credentials(smsCode: ***)"},
      {"{code: 99}\ntoken: zzz", "{code: ***}\ntoken: ***"},
      // Every code key, also those the API sends the SMS and invitation codes under.
      {R"({"sign_in_code":"482913","country_code":"+44"})", R"({"sign_in_code":"***","country_code":"+44"})"},
      {"phone=5550100&sign_in_code=482913", "phone=5550100&sign_in_code=***"},
      {R"({"invite_code":"INV-1","channel_code":"CH-2","signInCode":"3"})",
       R"({"invite_code":"***","channel_code":"***","signInCode":"***"})"},
      {"SignInRequest(phone: 1, signInCode: 482913)", "SignInRequest(phone: 1, signInCode: ***)"},
      {R"({"status_code":503,"language_code":"en","zip_code":"E1"})",
       R"({"status_code":503,"language_code":"en","zip_code":"E1"})"},
      // Tokens of the form id|secret are masked whole.
      {"Authorization: Bearer 12|s3cr3tHalf", "Authorization: Bearer ***"},
      {R"(headers: {"Authorization": "Bearer 7|abc.def"})", R"(headers: {"Authorization": "Bearer ***"})"},
      // Look-alike keys and ordinary prose stay untouched.
      {R"({"error_code":"user_blocked","postcode":"E1","token_type":"bearer"})",
       R"({"error_code":"user_blocked","postcode":"E1","token_type":"bearer"})"},
      {"error_code=user_blocked&zipcode=1", "error_code=user_blocked&zipcode=1"},
      {"HTTP status code: 503 on /api/version", "HTTP status code: 503 on /api/version"},
      {"Pinned(pinned: true)", "Pinned(pinned: true)"},
      {"", ""},
  };
  for (const RedactCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(redactSecrets(QString::fromUtf8(c.input)).toStdString(), std::string(c.expected));
  }
}

TEST(RedactSecrets, IsStableWhenAppliedTwice) {
  const QString text =
      R"(Bearer abc {"token":"x"} code=1 Token(accessToken: y) eyJa.eyJb.c)";
  const QString once = redactSecrets(text);
  EXPECT_EQ(redactSecrets(once), once);
}

}  // namespace
