#pragma once

// The models and enumerations that route arguments carry. They belong to the
// features that show them; the route table names them only, and holds their
// values in core::BoxedValue, whose equality, hash and text come from the
// place where a feature builds the arguments.
namespace quorvel {

struct ChannelModel;
struct CommentModel;
struct LocationModel;
struct MessageAttachmentModel;
struct MessageModel;
struct MessagingAttachmentModel;
struct PostModel;
struct ProfileModel;
struct ReportReason;
enum class PostType;
enum class ReportableType;

}  // namespace quorvel
