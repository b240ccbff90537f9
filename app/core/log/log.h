#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace quorvel::core {

// Every diagnostic line of the application goes through debugPrint. A sink can
// be attached (crash reporting turns lines into breadcrumbs); the line always
// reaches standard error as well.
void debugPrint(const QString& line);

using LogSink = std::function<void(const QString& line)>;

// Installs the sink that sees every line after it is printed; an empty sink
// removes it. Returns the previous one.
LogSink setLogSink(LogSink sink);

// The text form of an exception for log lines: what() of a std::exception,
// otherwise a generic text.
QString errorText(const std::exception_ptr& error);

}  // namespace quorvel::core
