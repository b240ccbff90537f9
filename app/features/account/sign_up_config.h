#pragma once

#include "core/providers/provider_container.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

// The key-value rows of the main database's `config` table that sign-up and
// registration keep.
inline const QString kPendingChannelCodeSignUp = QStringLiteral("pendingChannelCodeSignUp");
inline const QString kWelcomeAnalyticsFired = QStringLiteral("welcomeAnalyticsFired");

// Insert or update of one row.
QCoro::Task<void> writeConfigValue(core::ProviderContainer& container, QString key, QString value);
// The value of a row; none when the row is absent.
QCoro::Task<std::optional<QString>> readConfigValue(core::ProviderContainer& container, QString key);
// Whether the row was there; it is gone afterwards.
QCoro::Task<bool> takeConfigRow(core::ProviderContainer& container, QString key);

// Sign-up by channel code was chosen on the landing page.
QCoro::Task<void> setPendingChannelCodeSignUp(core::ProviderContainer& container);

}  // namespace quorvel
