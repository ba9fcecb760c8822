// The thread a database does its work on, so that the window keeps
// painting and answers Cancel while a server thinks. The connection is made
// on this thread and used on it alone; the caller waits in a local event
// loop, and after about half a second the busy indicator of the seam shows
// what is being done, with a Cancel button that stops the server's work.
// Without an installed busy indicator (the command-line tool) or off the
// application's main thread, work runs in place on the calling thread.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QThread;
class QObject;

namespace strandix {

class TCancelState;

class TDatabaseWorker {
 public:
  TDatabaseWorker();
  ~TDatabaseWorker();
  TDatabaseWorker(const TDatabaseWorker&) = delete;
  TDatabaseWorker& operator=(const TDatabaseWorker&) = delete;

  // Decides, when a connection is about to be made, where its work runs
  // until it is closed: on the worker thread when a busy indicator is
  // installed and the caller is the application's main thread.
  void choose();
  void release() { threaded_ = false; }
  bool threaded() const { return threaded_; }

  // Runs work where the connection lives and returns when it is done,
  // passing on what it threw. A Cancel pressed meanwhile ends it with
  // EAbort. what: the busy indicator's text ("Opening ORDERS").
  void run(const QString& what, const std::function<void()>& work);
  // As run, without indicator or cancel: short work (closing, cleaning up).
  void runQuietly(const std::function<void()>& work);
  // True on the worker thread while it runs work.
  bool onWorker() const;
  // Whether the main thread is waiting for work of any database now: what
  // runs meanwhile (a paint, a timer) must not start more.
  static bool Waiting();

 private:
  void post(const std::function<void()>& job);
  void start();

  bool threaded_ = false;
  QThread* thread_ = nullptr;
  QObject* context_ = nullptr;  // lives on thread_; jobs are posted to it
};

}  // namespace strandix
