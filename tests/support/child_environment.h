#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace quorvel::testing {

// The environment for a program a test starts (the local backend, the
// client). Under the sanitizers, the test programs record allocations with
// the slow, exact unwinder, so that leak reports can be told apart from Qt's
// own internals; a Qt program started that way takes longer to come up than
// the tests' start deadlines allow. Started programs record with the fast
// unwinder and leave leak checking to the test programs themselves.
inline QProcessEnvironment childEnvironment(QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
  const QString name = QStringLiteral("ASAN_OPTIONS");
  if (env.contains(name)) {
    QString options = env.value(name);
    options.replace(QStringLiteral("fast_unwind_on_malloc=0"), QStringLiteral("fast_unwind_on_malloc=1"));
    options.replace(QStringLiteral("detect_leaks=1"), QStringLiteral("detect_leaks=0"));
    env.insert(name, options);
  }
  return env;
}

}  // namespace quorvel::testing
