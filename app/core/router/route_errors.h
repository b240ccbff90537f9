#pragma once

#include <QString>
#include <stdexcept>

namespace quorvel::core {

// A navigation the route table cannot carry out.
class RouteError : public std::runtime_error {
 public:
  explicit RouteError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A route that needs an argument object was reached without one.
class MissingRouteArgsError : public RouteError {
 public:
  explicit MissingRouteArgsError(const QString& route)
      : RouteError(QStringLiteral("Missing required parameter of %1").arg(route)) {}
};

// A route was given an argument object of another class than its own.
class RouteArgsTypeError : public RouteError {
 public:
  RouteArgsTypeError(const QString& route, const QString& expected)
      : RouteError(QStringLiteral("%1 expects arguments of type %2").arg(route, expected)) {}
};

// A route name that the table does not hold.
class UnknownRouteError : public RouteError {
 public:
  explicit UnknownRouteError(const QString& route) : RouteError(QStringLiteral("No route named %1").arg(route)) {}
};

}  // namespace quorvel::core
