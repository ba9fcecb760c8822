// TRowCounter: counts rows in the background. A count of a large result
// takes as long as reading it, and a database does its work on one thread:
// counted there, it would hold up every fetch the grid asks for meanwhile.
// So the count runs on a connection of its own to the same database (same
// alias or driver, parameters and login), made when first needed, on a
// thread of its own. The window never waits for it: a newer count, a
// Cancel or the counter's end stops the server's work and drops the result.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace strandix {

class TCancelState;
class TDatabase;

class TRowCounter : public QObject {
  Q_OBJECT
 public:
  explicit TRowCounter(QObject* owner = nullptr);
  // Stops a running count and closes the connection; waits only for the
  // server to take the stop.
  ~TRowCounter() override;

  // Counts by the statement countSql (it returns one row, the count; its ?
  // markers take bindings in order) on a
  // connection made like database's. A count still running is cancelled
  // and its result dropped. The connection is kept for the next count on
  // the same database.
  void Start(const TDatabase& database, const QString& countSql, const QVariantList& bindings = {});
  // Cancels the running count without waiting; nothing is reported for it.
  void Cancel();
  // Cancels, and closes the counting connection on its thread.
  void Release();
  // Whether a count was started and has not reported, failed or been cancelled.
  bool Counting() const { return counting_; }

 signals:
  void counted(qint64 total);
  // The count failed; message names the database and what the server said.
  void failed(const QString& message);

 private:
  struct TShared;
  void Post(std::function<void()> job);
  void Report(quint64 generation, const std::function<void()>& report);

  std::shared_ptr<TShared> shared_;
  // The stop of the running count.
  std::shared_ptr<TCancelState> running_;
  quint64 generation_ = 0;
  bool counting_ = false;
  // What the counting connection was made like (alias or driver, parameters
  // and login); a count on another database makes a new one.
  QString madeLike_;
};

}  // namespace strandix
