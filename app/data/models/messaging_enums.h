#pragma once

#include "core/value/enum_names.h"

#include <QString>

#include <array>
#include <optional>

namespace quorvel {

// The enumerations of conversations. Values are stored and sent by their
// names, except the message types, which travel as their wire texts. The
// order of the values is binding.
QUORVEL_ENUM(MessagingThreadType, direct, group)
QUORVEL_ENUM(MessagingMessageType, text, groupCreated, groupRenamed, memberAdded, memberLeft, countdownChanged, unknown)
QUORVEL_ENUM(MessagingReplyKind, text, image, video, file)
QUORVEL_ENUM(MessagingSendState, pending, failed, sent)
QUORVEL_ENUM(MessagingUploadState, pending, uploading, uploaded, failed)
// `delete` is a keyword: its enumerator is `remove`, named "delete".
enum class MessagingOutboxOpType { send, edit, remove, read, upload };
[[maybe_unused]] constexpr auto quorvelEnumInfo(MessagingOutboxOpType) {
  using E = MessagingOutboxOpType;
  return core::makeEnumInfo("MessagingOutboxOpType",
                            std::array{core::EnumEntry<E>{E::send, "send"}, core::EnumEntry<E>{E::edit, "edit"},
                                       core::EnumEntry<E>{E::remove, "delete"}, core::EnumEntry<E>{E::read, "read"},
                                       core::EnumEntry<E>{E::upload, "upload"}});
}
QUORVEL_ENUM(MessagingOutboxState, queued, inflight, failed)
QUORVEL_ENUM(MessagingReceiptStatus, pending, failed, sent, delivered, read)
QUORVEL_ENUM(MessagingAttachmentErrorKind, missing, tooLarge, unsupported)

// The name a value is stored and sent under.
template <class E>
QString messagingName(E value) {
  return core::enumValueName(value);
}

// The value of an exact, case-sensitive name, or the fallback.
template <class E>
E parseMessaging(const std::optional<QString>& name, E fallback) {
  if (!name) return fallback;
  return core::enumFromName<E>(*name).value_or(fallback);
}

// The wire text of a message type ("group_created", ...).
QString messagingMessageTypeWireText(MessagingMessageType type);
// The first type whose wire text equals the text; `unknown` when none does.
MessagingMessageType parseMessagingMessageType(const QString& text);

}  // namespace quorvel
