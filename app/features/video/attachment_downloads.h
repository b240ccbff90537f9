#pragma once

#include "data/models/messaging_models.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class MessagingService;

// Saves a conversation attachment into the Downloads folder: the local copy
// when there is one, else the file behind a fresh signed address (fetched
// without credentials). Named after the last component of its file name, or
// its id and its type's extension (".jpg" when the type has none); a name
// already taken gets a number, and nothing is written outside the folder.
// True when the file was written; false on any failure, never throwing.
QCoro::Task<bool> saveAttachmentToDownloads(MessagingAttachmentModel attachment, std::shared_ptr<MessagingService> service,
                                            std::function<std::optional<QString>()> folder = {});

}  // namespace quorvel
