#include "features/conversations/messaging_inbox_layout.h"

#include "core/http/request_error.h"
#include "env/localization.h"

#include <QQuickWindow>

namespace quorvel {

QString conversationText(const QString& key, const QStringList& arguments) {
  const QString text = localization().tr(key);
  QString filled;
  qsizetype next = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('{') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}') &&
        next < arguments.size()) {
      filled += arguments.at(next++);
      ++i;
    } else {
      filled += text.at(i);
    }
  }
  return filled;
}

bool messagingWindowIsWide(const QQuickItem* item) {
  const QQuickWindow* window = item ? item->window() : nullptr;
  return window && messagingIsTwoPane(window->width());
}

QString newConversationErrorKey(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const core::RequestError& failure) {
    if (failure.hasResponse() && failure.status() == 502) {
      return QStringLiteral("21_0_messaging_newConversation_unavailable_message");
    }
  } catch (...) {
  }
  return QStringLiteral("21_0_messaging_newConversation_error_message");
}

QVariantMap messagingPersonRow(const MessagingUserModel& user) {
  const QString name = user.fullName();
  return {{QStringLiteral("id"), user.id()},
          {QStringLiteral("fullName"), name},
          {QStringLiteral("country"), user.country()},
          {QStringLiteral("pictureId"), user.profilePicture() ? user.profilePicture()->id() : QString()},
          {QStringLiteral("avatarName"), name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper()}};
}

}  // namespace quorvel
