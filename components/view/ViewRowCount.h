// TViewRowCount: the total number of rows of a view, counted in the
// background (TRowCounter) each time the view opens, a re-query included,
// handed to the view (SetKnownRecordCount) and dropped when it closes. A view whose first rows were
// all its rows needs no count. The counting connection is closed a moment after the view closes for
// good, and kept while it reopens at once.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "platform/data/RowCounter.h"

namespace strandix {

class TView;

class TViewRowCount : public QObject {
  Q_OBJECT
 public:
  // Owned by view; counts each opening of view from now on.
  explicit TViewRowCount(TView* view);
  ~TViewRowCount() override;

  // The statement that counts what the view's last opening ran: its FROM and
  // WHERE under count(*), or, for a statement edited in the SQL preview,
  // that statement as a whole.
  static QString CountStatement(const TView& view);
  bool Counting() const { return counter_.Counting(); }
  // Off: an opening is counted only when Count is called (a refresh still
  // counts at once). For an owner that reads the first rows itself before
  // the count starts, so that the count neither competes with that reading
  // nor runs when those rows were all the rows. On by default.
  void SetCountOnOpen(bool on) { countOnOpen_ = on; }
  // Counts what the view's opening ran, dropping a count still running;
  // nothing for a closed view.
  void Count();

 signals:
  // A count started: the total is not known until counted or failed.
  void counting();
  void counted(qint64 total);
  // message names the table, the database and what the server said.
  void failed(const QString& message);

 private:
  void ViewOpened();
  void ViewClosed();

  QPointer<TView> view_;
  TRowCounter counter_;
  QTimer release_;
  bool countOnOpen_ = true;
};

}  // namespace strandix
