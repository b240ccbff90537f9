/*
 * Gathers the provider headers behind one include and adds three function templates that build a
 * ProviderFamily. Each gives the family a factory that takes a name and an argument and makes a
 * provider with that argument bound into its creation function. The options are captured once and
 * passed to every provider the factory makes.
 */
#pragma once

// Everything needed to declare and use providers.
#include "core/providers/async_notifier_provider.h"
#include "core/providers/async_value.h"
#include "core/providers/future_provider.h"
#include "core/providers/notifier_provider.h"
#include "core/providers/provider.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_family.h"
#include "core/providers/stream_provider.h"

namespace quorvel::core {

// Declares a family of plain providers.
template <class Arg, class T>
ProviderFamily<Arg, Provider<T>> providerFamily(QString name,
                                                std::function<T(const Ref&, const Arg&)> create,
                                                ProviderOptions options = {}) {
  return ProviderFamily<Arg, Provider<T>>(
      std::move(name), [create, options](const QString& n, const Arg& argument) {
        // Copies the argument into the creation function, because the reference given to the
        // factory need not outlive this call.
        return std::make_unique<Provider<T>>(
            n, [create, argument](const Ref& ref) { return create(ref, argument); }, options);
      });
}

// Declares a family of asynchronous providers.
template <class Arg, class T>
ProviderFamily<Arg, FutureProvider<T>> futureProviderFamily(
    QString name, std::function<QCoro::Task<T>(Ref, Arg)> create, ProviderOptions options = {}) {
  return ProviderFamily<Arg, FutureProvider<T>>(
      std::move(name), [create, options](const QString& n, const Arg& argument) {
        // create takes its Ref and Arg by value, so a coroutine keeps its own copies across its
        // awaits.
        return std::make_unique<FutureProvider<T>>(
            n, [create, argument](Ref ref) { return create(std::move(ref), argument); }, options);
      });
}

// Declares a family of notifier providers; the notifier receives the argument.
template <class Arg, class N>
ProviderFamily<Arg, NotifierProvider<N>> notifierProviderFamily(QString name,
                                                                ProviderOptions options = {}) {
  // Neither Arg nor N can be deduced from the parameters, so callers must name both.
  return ProviderFamily<Arg, NotifierProvider<N>>(
      std::move(name), [options](const QString& n, const Arg& argument) {
        // N must be constructible from a const Arg&; no Ref is passed to it.
        return std::make_unique<NotifierProvider<N>>(
            n, [argument] { return std::make_unique<N>(argument); }, options);
      });
}

}  // namespace quorvel::core
