// TStatusLine: the line under the grid. It names the alias and the table
// the rows come from, the row the cursor is on, how many rows have been
// fetched so far and, once known, how many there are in all; and when the
// rows cannot be fetched again, that every row fetched is kept.
#pragma once

#include <QWidget>
#include <optional>

class QLabel;

namespace strandix {

class TStatusLine : public QWidget {
  Q_OBJECT
 public:
  explicit TStatusLine(QWidget* parent = nullptr);

  void SetAlias(const QString& alias);
  void SetTable(const QString& table);
  // row: from 1; 0 when no row is current; -1 for a current row whose
  // place among the rows is still being counted.
  void SetRow(int row);
  // fetched: rows read so far; all: whether they are all the rows, which
  // makes fetched the total.
  void SetFetched(int fetched, bool all);
  // The total when it is known (from a count, or by fetching to the end);
  // none until then.
  void SetTotal(std::optional<qint64> total);
  // The total is being counted in the background.
  void SetCounting();
  // The count failed: the line says so, and its tip carries message.
  void SetCountFailed(const QString& message);
  // Whether every row fetched is kept (the rows cannot be fetched again as
  // they were); why: the reason, for the tip.
  void SetRowsKept(bool all, const QString& why = QString());
  // Nothing open: the alias stays, the rest goes.
  void ClearRows();

  // The texts as shown, for checks and screen readers.
  QString Text() const;

 private:
  void Show();

  QLabel* alias_;
  QLabel* table_;
  QLabel* row_;
  QLabel* fetched_;
  QLabel* total_;
  QLabel* kept_;
  QWidget* keptSeparator_;
  int rowNumber_ = 0;
  int fetchedRows_ = 0;
  bool allFetched_ = false;
  std::optional<qint64> totalRows_;
  QString totalNote_;  // what stands for an unknown total ("counting…")
};

}  // namespace strandix
