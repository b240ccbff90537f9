// The reference for the start-up benchmark's signed-in figures: a bare Qt
// Quick window, of the client's size, that opens the client's encrypted
// database with raw SQLite (named cipher, key through the key API, as the
// client opens it), reads the home feed's rows (posts with their owner,
// channel, pictures) in the feed's order, and shows them as cards in a
// ListView: the channel's avatar, names, the text and the first picture, the
// pictures fetched from the backend with the member's token. The first frame
// that shows a card is reported as the client's is (FirstContentProbe, the
// same code). It stays open until it is ended.
//
// Environment: QUORVEL_BARE_DATABASE (file), QUORVEL_BARE_DATABASE_KEY,
// QUORVEL_BARE_API (the core API's base address), QUORVEL_BARE_TOKEN.
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickWindow>
#include <QVariantList>
#include <QVariantMap>

#include <sqlite3.h>

#include <cstdio>

#include "bare_window_probe.h"

namespace {

// Every request of the engine carries the member's token (pictures only go
// to the local backend here).
class TokenNetwork : public QNetworkAccessManager {
 public:
  TokenNetwork(QByteArray token, QObject* parent) : QNetworkAccessManager(parent), token_(std::move(token)) {}

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* data) override {
    QNetworkRequest request(original);
    request.setRawHeader("Authorization", "Bearer " + token_);
    return QNetworkAccessManager::createRequest(op, request, data);
  }

 private:
  QByteArray token_;
};

class TokenNetworkFactory : public QQmlNetworkAccessManagerFactory {
 public:
  explicit TokenNetworkFactory(QByteArray token) : token_(std::move(token)) {}
  QNetworkAccessManager* create(QObject* parent) override { return new TokenNetwork(token_, parent); }

 private:
  QByteArray token_;
};

QString text(sqlite3_stmt* statement, int column) {
  const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return value ? QString::fromUtf8(value, sqlite3_column_bytes(statement, column)) : QString();
}

// The home feed's rows, as the client's feed reads them, with what a card
// shows; empty with a message on standard error when the file cannot be read.
QVariantList readFeed(const QByteArray& path, const QByteArray& key) {
  QVariantList cards;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot open %s\n", path.constData());
    sqlite3_close(db);
    return cards;
  }
  sqlite3_exec(db, "PRAGMA cipher = 'sqlcipher'; PRAGMA legacy = 4;", nullptr, nullptr, nullptr);
  sqlite3_key_v2(db, "main", key.constData(), int(key.size()));
  static const char kSql[] =
      "SELECT p.id, p.type, p.body, p.created_at, p.comment_count, p.like_count, p.prayer_count, p.praise_count, "
      "       o.full_name, c.name, c.avatar_image_id, "
      "       (SELECT a.attachment_id FROM attachments a WHERE a.post_id = p.id AND a.attachment_type = 'image' "
      "        ORDER BY a.\"order\" LIMIT 1), "
      "       (SELECT count(*) FROM attachments a WHERE a.post_id = p.id) "
      "FROM posts p INNER JOIN post_feed_indexes f ON f.post_id = p.id "
      "LEFT JOIN connections o ON o.id = p.owner_id LEFT JOIN channels c ON c.id = p.channel_id "
      "WHERE f.feed_key = 'all' "
      "ORDER BY p.pinned_at DESC, p.created_at DESC, p.id DESC";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, kSql, -1, &statement, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot read the feed: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return cards;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    QVariantMap card;
    card.insert(QStringLiteral("postId"), text(statement, 0));
    card.insert(QStringLiteral("type"), text(statement, 1));
    card.insert(QStringLiteral("body"), text(statement, 2));
    card.insert(QStringLiteral("created"), sqlite3_column_int64(statement, 3));
    card.insert(QStringLiteral("reactions"), QStringLiteral("%1 comments  %2 likes  %3 prayers  %4 praises")
                                                 .arg(sqlite3_column_int(statement, 4))
                                                 .arg(sqlite3_column_int(statement, 5))
                                                 .arg(sqlite3_column_int(statement, 6))
                                                 .arg(sqlite3_column_int(statement, 7)));
    card.insert(QStringLiteral("owner"), text(statement, 8));
    card.insert(QStringLiteral("channel"), text(statement, 9));
    card.insert(QStringLiteral("avatarId"), text(statement, 10));
    card.insert(QStringLiteral("pictureId"), text(statement, 11));
    card.insert(QStringLiteral("media"), sqlite3_column_int(statement, 12));
    cards.append(card);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return cards;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QVariantList cards = readFeed(qgetenv("QUORVEL_BARE_DATABASE"), qgetenv("QUORVEL_BARE_DATABASE_KEY"));
  if (cards.isEmpty()) return 1;
  TokenNetworkFactory network(qgetenv("QUORVEL_BARE_TOKEN"));
  QQmlApplicationEngine engine;
  engine.setNetworkAccessManagerFactory(&network);
  engine.rootContext()->setContextProperty(QStringLiteral("cards"), cards);
  engine.rootContext()->setContextProperty(QStringLiteral("api"), QString::fromUtf8(qgetenv("QUORVEL_BARE_API")));
  probeCreatedWindow(engine);
  engine.loadData(QByteArrayLiteral(
      "import QtQuick\n"
      "Window {\n"
      "  width: 800; height: 600; visible: true; color: \"#F4F4F4\"\n"
      "  ListView {\n"
      "    anchors.fill: parent\n"
      "    model: cards\n"
      "    spacing: 8\n"
      "    delegate: Rectangle {\n"
      "      required property var modelData\n"
      "      objectName: \"postCard:\" + modelData.postId\n"
      "      width: ListView.view.width; height: column.height + 32; radius: 12; color: \"white\"\n"
      "      border.color: \"#E0E0E0\"\n"
      "      Column {\n"
      "        id: column\n"
      "        x: 16; y: 16; width: parent.width - 32; spacing: 8\n"
      "        Row {\n"
      "          spacing: 8\n"
      "          Image {\n"
      "            width: 40; height: 40; asynchronous: true\n"
      "            source: modelData.avatarId ? api + \"/api/images/\" + modelData.avatarId + \"/url?redirect=1&width=80\" : \"\"\n"
      "          }\n"
      "          Column {\n"
      "            Text { text: modelData.channel; font.bold: true }\n"
      "            Text { text: modelData.owner + \" · \" + new Date(modelData.created * 1000).toLocaleString(); color: \"gray\" }\n"
      "          }\n"
      "        }\n"
      "        Image {\n"
      "          visible: modelData.pictureId !== \"\"\n"
      "          width: parent.width; height: visible ? Math.min(300, Window.height / 4) : 0; fillMode: Image.PreserveAspectFit; asynchronous: true\n"
      "          source: visible ? api + \"/api/images/\" + modelData.pictureId + \"/url?redirect=1&width=600\" : \"\"\n"
      "        }\n"
      "        Text { width: parent.width; wrapMode: Text.Wrap; text: modelData.body }\n"
      "        Text { text: modelData.reactions; color: \"gray\" }\n"
      "      }\n"
      "    }\n"
      "  }\n"
      "}\n"));
  return app.exec();
}
