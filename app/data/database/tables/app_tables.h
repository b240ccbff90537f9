#pragma once

// The 34 tables of the main database, in schema order: creation follows this
// list, and so does dropping on a schema change.
#include "data/database/tables/posts_table.h"
#include "data/database/tables/profiles_table.h"
#include "data/database/tables/connections_table.h"
#include "data/database/tables/message_users_table.h"
#include "data/database/tables/member_suggestions_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/channels_table.h"
#include "data/database/tables/images_table.h"
#include "data/database/tables/videos_table.h"
#include "data/database/tables/files_table.h"
#include "data/database/tables/attachments_table.h"
#include "data/database/tables/post_feed_indexes_table.h"
#include "data/database/tables/pending_posts_table.h"
#include "data/database/tables/pending_attachments_table.h"
#include "data/database/tables/post_draft_comments_table.h"
#include "data/database/tables/views_table.h"
#include "data/database/tables/channel_feed_indexes_table.h"
#include "data/database/tables/users_table.h"
#include "data/database/tables/notifications_table.h"
#include "data/database/tables/video_watch_events_table.h"
#include "data/database/tables/config_table.h"
#include "data/database/tables/resolved_urls_table.h"
#include "data/database/tables/resolved_video_thumbnails_table.h"
#include "data/database/tables/messages_table.h"
#include "data/database/tables/threads_table.h"
#include "data/database/tables/message_statuses_table.h"
#include "data/database/tables/message_attachments_table.h"
#include "data/database/tables/thread_members_table.h"
#include "data/database/tables/comments_table.h"
#include "data/database/tables/new_users_table.h"
#include "data/database/tables/user_invite_channels_table.h"
#include "data/database/tables/news_stories_table.h"
#include "data/database/tables/news_topics_table.h"
#include "data/database/tables/news_feed_indexes_table.h"

// T(Name, getter) for each table, in schema order.
#define QUORVEL_APP_TABLES(T) \
  T(Posts, posts) \
  T(Profiles, profiles) \
  T(Connections, connections) \
  T(MessageUsers, messageUsers) \
  T(MemberSuggestions, memberSuggestions) \
  T(Members, members) \
  T(Channels, channels) \
  T(Images, images) \
  T(Videos, videos) \
  T(Files, files) \
  T(Attachments, attachments) \
  T(PostFeedIndexes, postFeedIndexes) \
  T(PendingPosts, pendingPosts) \
  T(PendingAttachments, pendingAttachments) \
  T(PostDraftComments, postDraftComments) \
  T(Views, views) \
  T(ChannelFeedIndexes, channelFeedIndexes) \
  T(Users, users) \
  T(Notifications, notifications) \
  T(VideoWatchEvents, videoWatchEvents) \
  T(Config, config) \
  T(ResolvedUrls, resolvedUrls) \
  T(ResolvedVideoThumbnails, resolvedVideoThumbnails) \
  T(Messages, messages) \
  T(Threads, threads) \
  T(MessageStatuses, messageStatuses) \
  T(MessageAttachments, messageAttachments) \
  T(ThreadMembers, threadMembers) \
  T(Comments, comments) \
  T(NewUsers, newUsers) \
  T(UserInviteChannels, userInviteChannels) \
  T(NewsStories, newsStories) \
  T(NewsTopics, newsTopics) \
  T(NewsFeedIndexes, newsFeedIndexes)
