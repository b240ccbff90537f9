#pragma once

#include "core/providers/providers.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace quorvel {

// useProviderDataListener for a page's state object: hands the data of an
// asynchronous provider to a callback now and on every change. Loading and
// error values are ignored. The data held at creation is delivered once, from
// the event loop (a microtask after the page's first build), and only while
// the listener still exists; an exception from that first call reaches the
// caller of the event loop's handler (the top-level guard), one from a later
// change is dropped.
template <class P>
class ProviderDataListener {
 public:
  using Data = typename P::ReadType::ValueType;

  ProviderDataListener(core::ProviderContainer& container, const P& provider,
                       std::function<void(const Data&)> callback)
      : callback_(std::make_shared<std::function<void(const Data&)>>(std::move(callback))) {
    auto cb = callback_;
    subscription_ = container.listen(provider, [cb](const typename P::ReadType*, const typename P::ReadType& next) {
      if (next.kind() != P::ReadType::Kind::data) return;
      try {
        (*cb)(next.value());
      } catch (...) {
        // Dropped, as the mapping of an asynchronous value drops it.
      }
    });
    const auto current = container.read(provider);
    if (current.kind() == P::ReadType::Kind::data) {
      std::weak_ptr<std::function<void(const Data&)>> weak = callback_;
      Data data = current.value();
      QMetaObject::invokeMethod(
          &container,
          [weak, data] {
            if (auto alive = weak.lock()) (*alive)(data);
          },
          Qt::QueuedConnection);
    }
  }

 private:
  std::shared_ptr<std::function<void(const Data&)>> callback_;
  core::ProviderSubscription subscription_;
};

}  // namespace quorvel
