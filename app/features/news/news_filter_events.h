#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quorvel {

class AnalyticsService;

// The analytics of the Global feed's filters, logged when the member picks a
// value; none stands for "all".
QCoro::Task<void> logRegionFilterChanged(std::shared_ptr<AnalyticsService> analytics, std::optional<QString> region);
QCoro::Task<void> logTopicFilterChanged(std::shared_ptr<AnalyticsService> analytics, std::optional<QString> topic,
                                        std::optional<QString> region);

}  // namespace quorvel
