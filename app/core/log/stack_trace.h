#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace quorvel::core {

// A captured call stack. Frames are symbolised and demangled only when the
// trace is printed. A trace may carry the traces of the asynchronous steps
// that led to it; printing folds the chain into one plain trace.
class StackTrace {
 public:
  StackTrace() = default;

  // The stack of the caller, without this function's own frame.
  static StackTrace current(int skipFrames = 0);

  // A trace whose text is given (for traces received from elsewhere).
  static StackTrace fromText(QString text);

  // Appends the trace of an earlier asynchronous step.
  StackTrace chainedWith(const StackTrace& earlier) const;

  // One plain trace: this trace's frames followed by those of every chained step.
  StackTrace folded() const;

  bool isEmpty() const { return frames_.empty() && text_.isEmpty() && chain_.isEmpty(); }
  QString toString() const;

 private:
  std::vector<void*> frames_;
  QString text_;
  QList<StackTrace> chain_;
};

// Turns a mangled C++ symbol into its readable form; returns the input when it
// is not a mangled name.
QString demangle(const char* symbol);

}  // namespace quorvel::core
