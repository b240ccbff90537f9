#include "data/database/news_dao.h"

#include "data/database/app_database.h"

namespace quorvel {

NewsDao::NewsDao(AppDatabase& database) : DatabaseAccessor(database) {}

const NewsStoriesTable& NewsDao::newsStories() const { return attachedDatabase().newsStories(); }
const NewsTopicsTable& NewsDao::newsTopics() const { return attachedDatabase().newsTopics(); }
const NewsFeedIndexesTable& NewsDao::newsFeedIndexes() const { return attachedDatabase().newsFeedIndexes(); }

}  // namespace quorvel
