// TStatusLine: the line under the grid. It names the alias and the table
// the rows come from, the row the cursor is on, how many rows are held
// (read from the database and not let go) and, once known, how many there
// are in all; and when the rows cannot be fetched again, that every row
// fetched is kept.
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
  // row: from 1; 0 when no row is current; kRowBeingPlaced for a current
  // row whose place among the rows is still being counted, kRowNotPlaced
  // when that count failed and nothing counts it now.
  static constexpr int kRowBeingPlaced = -1;
  static constexpr int kRowNotPlaced = -2;
  void SetRow(int row);
  // held: the rows read and held now, wherever they lie (a far record
  // sought, the last rows read from the end).
  void SetHeld(int held);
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
  QLabel* held_;
  QLabel* total_;
  QLabel* kept_;
  QWidget* keptSeparator_;
  int rowNumber_ = 0;
  int heldRows_ = 0;
  std::optional<qint64> totalRows_;
  QString totalNote_;  // what stands for an unknown total ("counting…")
};

}  // namespace strandix
