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

// done of total steps, on the calling thread; returns how to say it.
using TStepReport = std::function<QString(int done, int total)>;

// Says how far the work being run got, from within it: done of total steps.
void ReportProgress(int done, int total);

class TDatabaseWorker {
 public:
  TDatabaseWorker();
  ~TDatabaseWorker();
  TDatabaseWorker(const TDatabaseWorker&) = delete;
  TDatabaseWorker& operator=(const TDatabaseWorker&) = delete;

  // Decides, when a connection is about to be made, where its work runs
  // until it is closed: on the worker thread when a busy indicator is
  // installed and the caller is the application's main thread.
  // Also threaded without an indicator when ownBound: the connection's
  // client cannot bound its connect, so the wait must be able to give up.
  void choose(bool ownBound = false);
  void release() { threaded_ = false; }
  bool threaded() const { return threaded_; }

  // Runs work where the connection lives and returns when it is done,
  // passing on what it threw. A Cancel pressed meanwhile ends it with
  // EAbort. what: the busy indicator's text ("Opening ORDERS"). Work of
  // counted steps says how far it got with ReportProgress; onStep gets
  // that on the calling thread (as often as the window can show it, every
  // step when in place) and returns the words for the busy indicator.
  void run(const QString& what, const std::function<void()>& work, const TStepReport& onStep = {});
  // As run, for a call nothing stops once it started (making a
  // connection). Cancel, or limitMs passing (0: no limit), ends the wait
  // instead of the call: the thread is left to the work, and this worker
  // goes on with a new one. The work must then own all it touches, for it
  // may outlive its caller; when it returns after it was left, whenLeft
  // runs on its thread to release what it made. Cancel raises EAbort;
  // returns false when limitMs passed, true when the work was done. In
  // place (not threaded) the work runs to its end.
  bool runLeavable(const QString& what, const std::function<void()>& work,
                   const std::function<void()>& whenLeft, int limitMs);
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
  // Leaves the thread to the work it runs; what follows gets a new one.
  void leaveThread();

  bool threaded_ = false;
  QThread* thread_ = nullptr;
  QObject* context_ = nullptr;  // lives on thread_; jobs are posted to it
};

}  // namespace strandix
