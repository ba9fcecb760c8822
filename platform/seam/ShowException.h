// Where errors end. Qt's widget code is built without exception support:
// an exception that unwinds through its frames (from an event handler, a
// slot, a model's fetch) skips their destructors, so Qt's own guards and
// weak references are never released. Every place where Qt calls into our
// code therefore ends an error there, through GuardEvent; the application
// object's notify() is only the last resort.
#pragma once

#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace strandix {

// Shows what the person should read about an exception through the dialog
// seam; EAbort shows nothing.
void ShowException(std::exception_ptr error);
// The text of an exception: the message of the program's own errors
// (carried as UTF-8 in what()), or what() of any other.
QString ExceptionMessage(const std::exception& error);

// Runs work and ends any error it raises: shown as ShowException shows it
// (a silent EAbort says nothing). Returns true when the work ended
// normally. Nothing leaves it, not even a failure to show the error, which
// then goes to the log with the error itself.
bool GuardEvent(const std::function<void()>& work) noexcept;

// A slot for a Qt connection that runs f under GuardEvent. It takes as
// many of the signal's arguments as f does, as a plain functor would.
template <class F>
auto Guarded(F f) {
  return [f = std::move(f)]<class... A>(A &&
                                        ... args) -> void requires std::invocable<const F&, A...> {
    GuardEvent([&] { f(std::forward<A>(args)...); });
  };
}

}  // namespace strandix
