// A dialog or sheet controller destroyed with a view open (its window went
// away) wakes whoever waits for that view, with core::Cancelled.
#include "core/async/signal_wait.h"
#include "kit/bottom_sheet_controller.h"
#include "kit/dialog_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {
namespace {

struct OutlivedOutcome {
  bool finished = false;
  bool cancelled = false;
};

template <class T>
QCoro::Task<void> record(QCoro::Task<T> waiting, OutlivedOutcome& outcome) {
  try {
    co_await std::move(waiting);
    outcome.finished = true;
  } catch (const core::Cancelled&) {
    outcome.cancelled = true;
  }
}

TEST(ControllersOutlived, WaitersOfAnOpenViewAreCancelledWithTheirController) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QObject>()> make;
    std::function<QCoro::Task<void>(QObject&, OutlivedOutcome&)> open;
  };
  const auto dialogs = [] { return std::make_unique<DialogController>(); };
  const auto sheets = [] { return std::make_unique<BottomSheetController>(); };
  const Case cases[] = {
      {"info dialog", dialogs,
       [](QObject& c, OutlivedOutcome& o) {
         return record(static_cast<DialogController&>(c).showInfoDialog({.title = QStringLiteral("t")}), o);
       }},
      {"app sheet", sheets,
       [](QObject& c, OutlivedOutcome& o) {
         return record(static_cast<BottomSheetController&>(c).showAppBottomSheet(nullptr), o);
       }},
      {"draggable sheet", sheets,
       [](QObject& c, OutlivedOutcome& o) {
         return record(static_cast<BottomSheetController&>(c).showDraggableSheet(nullptr), o);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QObject> controller = c.make();
    OutlivedOutcome outcome;
    auto task = c.open(*controller, outcome);
    EXPECT_FALSE(outcome.finished || outcome.cancelled);
    controller.reset();
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(task.isReady());
  }
}

}  // namespace
}  // namespace quorvel
