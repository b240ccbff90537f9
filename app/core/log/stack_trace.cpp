/*
 * Captures call stacks as raw addresses and turns them into text on demand. current() records
 * addresses only; symbol lookup waits until toString(). Chained traces stay separate until
 * folded() flattens them depth first, which toString() does before it prints.
 */
#include "core/log/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace quorvel::core {

namespace {
constexpr int kMaxFrames = 64;
}

StackTrace StackTrace::current(int skipFrames) {
  StackTrace trace;
  void* buffer[kMaxFrames];
  const int count = ::backtrace(buffer, kMaxFrames);
  // Index 0 is current() itself. With 10 captured addresses and skipFrames 2, indices 3 to 9 are
  // kept; a skip past the end gives no frames.
  const int skip = 1 + skipFrames;
  for (int i = skip; i < count; ++i) trace.frames_.push_back(buffer[i]);
  return trace;
}

StackTrace StackTrace::fromText(QString text) {
  StackTrace trace;
  trace.text_ = std::move(text);
  return trace;
}

StackTrace StackTrace::chainedWith(const StackTrace& earlier) const {
  StackTrace copy = *this;
  copy.chain_.append(earlier);
  return copy;
}

StackTrace StackTrace::folded() const {
  StackTrace flat;
  flat.frames_ = frames_;
  flat.text_ = text_;
  for (const StackTrace& step : chain_) {
    const StackTrace inner = step.folded();
    if (!inner.text_.isEmpty()) {
      if (!flat.text_.isEmpty()) flat.text_ += QLatin1Char('\n');
      flat.text_ += inner.text_;
    }
    flat.frames_.insert(flat.frames_.end(), inner.frames_.begin(), inner.frames_.end());
  }
  return flat;
}

QString demangle(const char* symbol) {
  if (!symbol) return {};
  int status = 0;
  // __cxa_demangle allocates with malloc, so the result must go to std::free, not delete.
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(symbol, nullptr, nullptr, &status), std::free);
  if (status == 0 && readable) return QString::fromUtf8(readable.get());
  return QString::fromUtf8(symbol);
}

QString StackTrace::toString() const {
  // The folded trace has an empty chain, so this recursion goes one level deep.
  if (!chain_.isEmpty()) return folded().toString();
  QStringList lines;
  int index = 0;
  for (void* frame : frames_) {
    // Zeroed so that both names are null when dladdr finds nothing.
    Dl_info info{};
    QString where;
    if (::dladdr(frame, &info) && info.dli_sname) {
      where = demangle(info.dli_sname);
    } else if (info.dli_fname) {
      where = QString::fromUtf8(info.dli_fname);
    } else {
      where = QStringLiteral("<unknown>");
    }
    lines << QStringLiteral("#%1 %2 (%3)")
                 .arg(index++)
                 .arg(where)
                 .arg(QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(frame), 16));
  }
  if (!text_.isEmpty()) lines << text_;
  return lines.join(QLatin1Char('\n'));
}

}  // namespace quorvel::core
