// Parsing one page of GET /api/posts as the server sends it: 50 posts with
// their owners, channels, images, files and videos, and the cursor metadata,
// each post read in full into a PostModel. Reported beside a bare parse of
// the same bytes into a JSON document that then reads every field of it in
// its type (texts as QString, numbers, booleans, nulls), in the same run.
#include "bench_ratio.h"
#include "data/models/cursor_meta.h"
#include "data/models/post_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

using namespace quorvel;

constexpr int kPageSize = 50;

QJsonObject image(const QString& id, double ratio) {
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("file_id"), id + QStringLiteral("-file")},
                     {QStringLiteral("blur_hash"), QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj")},
                     {QStringLiteral("ratio"), ratio},
                     {QStringLiteral("created_at"), QStringLiteral("2025-10-09T08:15:30.000000Z")},
                     {QStringLiteral("updated_at"), QStringLiteral("2025-10-09T08:15:31.000000Z")}};
}

// One page as the core API sends it.
QByteArray pageBytes() {
  QJsonArray posts;
  for (int i = 0; i < kPageSize; ++i) {
    const QString id = QStringLiteral("0199d0a0-0000-7000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
    QJsonArray images;
    for (int k = 0; k < i % 4; ++k) images.append(image(id + QStringLiteral("-img-%1").arg(k), 0.75 + k * 0.25));
    QJsonArray attachments;
    for (int k = 0; k < images.size(); ++k) {
      attachments.append(QJsonObject{{QStringLiteral("id"), id + QStringLiteral("-att-%1").arg(k)},
                                     {QStringLiteral("attachment_type"), QStringLiteral("image")},
                                     {QStringLiteral("attachment_id"), images.at(k).toObject().value(QStringLiteral("id"))},
                                     {QStringLiteral("order"), k}});
    }
    posts.append(QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("type"), i % 3 == 0 ? QStringLiteral("prayer") : QStringLiteral("post")},
        {QStringLiteral("body"), QStringLiteral("Thank you all for praying with us this week. ").repeated(1 + i % 5)},
        {QStringLiteral("created_at"), QStringLiteral("2025-10-09T08:15:30.000000Z")},
        {QStringLiteral("is_editable"), i % 7 == 0},
        {QStringLiteral("is_deletable"), i % 7 == 0},
        {QStringLiteral("is_pinnable"), false},
        {QStringLiteral("comment_count"), i * 3},
        {QStringLiteral("like_count"), i * 5},
        {QStringLiteral("is_liked"), i % 2 == 0},
        {QStringLiteral("prayer_count"), i},
        {QStringLiteral("is_prayed"), false},
        {QStringLiteral("praise_count"), i * 2},
        {QStringLiteral("is_praised"), true},
        {QStringLiteral("is_owner"), false},
        {QStringLiteral("is_viewed"), i % 4 == 0},
        {QStringLiteral("pinned_at"), QJsonValue::Null},
        {QStringLiteral("owner"),
         QJsonObject{{QStringLiteral("id"), QStringLiteral("owner-%1").arg(i % 12)},
                     {QStringLiteral("full_name"), QStringLiteral("Member %1").arg(i % 12)},
                     {QStringLiteral("profile_picture"), image(QStringLiteral("avatar-%1").arg(i % 12), 1.0)}}},
        // The channel is called a group on the wire.
        {QStringLiteral("group"),
         QJsonObject{{QStringLiteral("id"), QStringLiteral("channel-%1").arg(i % 10)},
                     {QStringLiteral("name"), QStringLiteral("Channel %1").arg(i % 10)},
                     {QStringLiteral("member_count"), 120 + i % 10},
                     {QStringLiteral("avatar_image"), image(QStringLiteral("channel-avatar-%1").arg(i % 10), 1.0)},
                     {QStringLiteral("cover_image"), image(QStringLiteral("channel-cover-%1").arg(i % 10), 2.5)}}},
        {QStringLiteral("images"), images},
        {QStringLiteral("videos"), QJsonArray{}},
        {QStringLiteral("files"), QJsonArray{}},
        {QStringLiteral("attachments"), attachments},
    });
  }
  const QJsonObject page{
      {QStringLiteral("data"), posts},
      {QStringLiteral("meta"),
       QJsonObject{{QStringLiteral("path"), QStringLiteral("http://127.0.0.1:8765/api/posts")},
                   {QStringLiteral("per_page"), kPageSize},
                   {QStringLiteral("next_cursor"), QStringLiteral("eyJjcmVhdGVkX2F0IjoiMjAyNS0xMC0wOSJ9")},
                   {QStringLiteral("prev_cursor"), QJsonValue::Null}}}};
  return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

struct ParsedPage {
  CursorMeta<PostModel> meta;
  QList<PostModel> posts;
};

// The page as the post service reads it: the cursor metadata, then every
// post in full, one after another with one PostJsonReader (PostModel::fromJson
// over the page, sharing the owners and channels that come again).
ParsedPage parsePage(const QByteArray& bytes) {
  const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
  ParsedPage page{.meta = CursorMeta<PostModel>::fromJson(answer.value(QLatin1String("meta")).toObject()), .posts = {}};
  const QJsonArray data = answer.value(QLatin1String("data")).toArray();
  page.posts.reserve(data.size());
  PostJsonReader reader;
  for (const QJsonValue& item : data) page.posts.append(reader.read(item.toObject()));
  return page;
}

void BM_PostsPageIntoModels(benchmark::State& state) {
  const QByteArray bytes = pageBytes();
  for (auto _ : state) {
    ParsedPage page = parsePage(bytes);
    if (page.posts.size() != kPageSize || !page.posts.last().channel() || !page.posts.last().owner()) {
      state.SkipWithError("the page lost posts or their owners and channels");
    }
    benchmark::DoNotOptimize(page);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
  state.counters["posts"] = benchmark::Counter(double(state.iterations()) * kPageSize, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostsPageIntoModels)->Unit(benchmark::kMicrosecond);

// Every value under a JSON value, each read as what it is; the count of
// values read and the total length of their texts.
struct BareFieldsRead {
  qsizetype values = 0;
  qsizetype textLength = 0;
  double numbers = 0;
};

void readEveryField(const QJsonValue& value, BareFieldsRead& read) {
  ++read.values;
  switch (value.type()) {
    case QJsonValue::Object: {
      const QJsonObject object = value.toObject();
      for (auto it = object.constBegin(); it != object.constEnd(); ++it) readEveryField(it.value(), read);
      break;
    }
    case QJsonValue::Array:
      for (const QJsonValue& item : value.toArray()) readEveryField(item, read);
      break;
    case QJsonValue::String:
      read.textLength += value.toString().size();
      break;
    case QJsonValue::Double:
      read.numbers += value.toDouble();
      break;
    case QJsonValue::Bool:
      read.numbers += value.toBool() ? 1 : 0;
      break;
    default:
      break;
  }
}

void BM_PostsPageBareJsonDocument(benchmark::State& state) {
  const QByteArray bytes = pageBytes();
  for (auto _ : state) {
    QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.object().value(QLatin1String("data")).toArray().size() != kPageSize) {
      state.SkipWithError("the page lost posts");
    }
    BareFieldsRead read;
    readEveryField(document.object(), read);
    benchmark::DoNotOptimize(read);
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
  state.counters["posts"] = benchmark::Counter(double(state.iterations()) * kPageSize, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostsPageBareJsonDocument)->Unit(benchmark::kMicrosecond);
QUORVEL_BENCH_RATIO(BM_PostsPageIntoModels, BM_PostsPageBareJsonDocument);

}  // namespace

