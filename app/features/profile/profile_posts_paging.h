#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class ProfileService;

// The post pages of one profile page: the next cursor ("" before the first
// page, none after the last) and whether the page is closed. Shared with the
// page loads under way, which look at `closed` around every wait.
struct ProfilePostsPaging {
  std::optional<QString> cursor = QString();
  bool closed = false;
  std::function<void()> onChanged;
};

// The wait between attempts of a page load that got no answer.
inline constexpr std::chrono::seconds kProfilePostsRetryDelay{10};

// Loads the page of `pageKey` of the profile's posts into the cache; while
// the load gets no answer it tries again every 10 s until it succeeds or the
// page closes. On success, with the page still open, the cursor moves to the
// next page. The posts reach the list through the cache.
QCoro::Task<void> profilePostsRetryLoop(std::shared_ptr<ProfilePostsPaging> paging,
                                        std::shared_ptr<ProfileService> service, QString pageKey, QString profileId);

}  // namespace quorvel
