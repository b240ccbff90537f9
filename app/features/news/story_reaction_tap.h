#pragma once

#include "data/models/news_enums.h"
#include "data/models/news_story_model.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quorvel {

class NewsService;

// The translation key of the message a failed reaction tap shows when its
// view names none.
inline constexpr const char* kNewsReactionErrorKey = "20_0_news_reactions_error_helpText";

// A tap on a reaction of a story as the view last saw it: adding marks the
// story viewed first, then toggles the reaction on; removing toggles it off.
// Fails with the reaction's error; the view then shows its message (a toast,
// or a snack bar with a retry that runs the same tap).
QCoro::Task<void> runStoryReactionTap(std::shared_ptr<NewsService> service, NewsStoryModel story,
                                      NewsReactionType type);

}  // namespace quorvel
