#pragma once

#include <functional>
#include <memory>

namespace quorvel::devserver {

class DevServer;
class FeedStore;
class HttpRequest;

// What a member does to posts beyond reacting: pin and unpin
// (/api/posts/{id}/pin), delete (/api/posts/{id}), and who viewed a post
// (/api/posts/{id}/views, paged by page number, a number of viewers that
// depends on the post: the newest post has 31).
void installPostRoutes(DevServer& server, std::shared_ptr<FeedStore> store,
                       std::function<bool(const HttpRequest&)> signedIn);

}  // namespace quorvel::devserver
