// Work split into shares, each on a thread of its own, for reads and
// digests of a large structure that only read what they share.
#pragma once

#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace strandix::store {

// Runs work(i) for each of shares shares on a thread of its own, and
// meanwhile() on this one; raises the first error once all have ended. A
// share that gets no thread runs on this one.
template <class Work, class Meanwhile>
void OnEachShare(int shares, Work work, Meanwhile meanwhile) {
  std::vector<std::exception_ptr> errors(static_cast<size_t>(shares) + 1);
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(shares));
  auto guarded = [&](int i) {
    try {
      work(i);
    } catch (...) {
      errors[static_cast<size_t>(i)] = std::current_exception();
    }
  };
  for (int i = 0; i < shares; ++i) {
    try {
      threads.emplace_back(guarded, i);
    } catch (const std::system_error&) {
      guarded(i);  // no thread to be had: this one does that share
    }
  }
  try {
    meanwhile();
  } catch (...) {
    errors.back() = std::current_exception();
  }
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

template <class Work>
void OnEachShare(int shares, Work work) {
  OnEachShare(shares, work, [] {});
}

}  // namespace strandix::store
