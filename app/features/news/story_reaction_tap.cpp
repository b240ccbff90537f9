/*
 * Turns a tap into news service calls, taking the direction from the reaction flag in the story
 * copy it was given.
 */
#include "features/news/story_reaction_tap.h"

#include "data/services/news_service.h"

namespace quorvel {

QCoro::Task<void> runStoryReactionTap(std::shared_ptr<NewsService> service, NewsStoryModel story,
                                      NewsReactionType type) {
  if (!storyReactionFlag(story, type)) {
    // Awaited first, so if marking throws, the reaction is not sent.
    auto mark = service->markStoryViewed(story);
    co_await std::move(mark);
    auto add = service->toggleReaction(story, type, true);
    co_await std::move(add);
    co_return;
  }
  auto remove = service->toggleReaction(story, type, false);
  co_await std::move(remove);
}

}  // namespace quorvel
