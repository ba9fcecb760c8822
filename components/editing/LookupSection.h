// One master section of the record edit form: the master table's rows in
// a grid of their own, the master's masters joined as the calling view
// joins them, a search box that narrows the rows on the server as the
// person types, and a "null" box for a reference that may be empty. The
// section counts as changed only when the person picks a row or ticks
// "null": a grid that merely stands somewhere (on its first row, or on
// its last when the referenced row is missing) changes nothing. Like the
// main window's grid, the lookup grid's rows in all are counted in the
// background each time its rows open (a search included), so that its
// scroll bar is to scale and reaches the last row; the section says the
// total beside the search box.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <optional>

#include "platform/data/PagedStatement.h"
#include "platform/data/RowTotalText.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace strandix {

class TDBGrid;
class TDataSource;
class TStrandix;
class TViewRowCount;
struct TMasterTableNode;
struct TTVNode;

class TLookupSection : public QObject {
  Q_OBJECT
 public:
  // Builds the section at height y of page for reference of view's table.
  // A view reached by navigation offers only the masters that agree with
  // the origin record on the fields they share. Update mode stands the
  // grid on the record the view's current row refers to.
  TLookupSection(TStrandix& view, TMasterTableNode* reference, QWidget* page, int y,
                 bool updateMode);

  TMasterTableNode* Reference() const { return reference_; }
  TStrandix* LookupView() const { return lookup_; }
  TDBGrid* Grid() const { return grid_; }
  QCheckBox* NullBox() const { return nullBox_; }
  QLineEdit* SearchBox() const { return searchBox_; }
  // What the section says of the rows in all ("counting…", "N in all",
  // "count failed"), for checks and screen readers.
  QLabel* TotalLabel() const { return totalLabel_; }
  // The rows the grid's statement gives in all, once counted.
  std::optional<qint64> Total() const { return total_; }
  // The background count of the rows in all.
  TViewRowCount* RowCount() const { return rowCount_; }
  // The height the section takes, its gap below included.
  int Height() const { return height_; }
  // The dependent fields of the reference, in link order.
  const QStringList& DepFields() const { return depFields_; }
  // The person picked a row, or ticked or unticked "null".
  bool Changed() const { return picked_ || nullTouched_; }
  // A reference whose fields must hold a value: it has no "null" box.
  bool Required() const { return nullBox_ == nullptr; }
  bool NullTicked() const;
  // The picked row's values of the master fields, one per link; nulls when
  // no row is current.
  QVariantList MasterValues() const;
  // Narrows the rows to those whose label columns hold text (all rows for
  // empty text); the search box calls it as the person types.
  void Search(const QString& text);
  // The condition a search for text adds, the term bound to its markers;
  // empty for empty text.
  TBoundSQL SearchCondition(const QString& text) const;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Opens the rows with the search's condition and reads the first of
  // them; countTotal: counts the rows in all after that.
  void OpenWithConditions(const TBoundSQL& search, bool countTotal = true);
  void NullBoxClicked();
  void ShowPickState();
  void WireRowCount();
  void CountOnceShown();
  void ShowTotal(TTotalState state);
  // The lookup view's column of a master field; -1 when it has none.
  int ColumnOfMasterField(const QString& field) const;

  TStrandix& view_;
  TMasterTableNode* reference_;
  QPointer<TStrandix> lookup_;
  TDBGrid* grid_ = nullptr;
  TDataSource* source_ = nullptr;
  QCheckBox* nullBox_ = nullptr;
  QLineEdit* searchBox_ = nullptr;
  QLabel* pickLabel_ = nullptr;
  QLabel* totalLabel_ = nullptr;
  TViewRowCount* rowCount_ = nullptr;
  std::optional<qint64> total_;
  QTimer searchDelay_;
  QString baseCondition_;  // the reference's own condition and the origin's
  // Why the grid's place among the rows could not be counted (else empty).
  QString positionNote_;
  // Why the rows in all could not be counted (else empty).
  QString countNote_;
  QStringList depFields_, mastFields_;
  int height_ = 0;
  bool updateMode_ = false;
  bool picked_ = false;
  // OpenWithConditions is opening the rows (and counts them itself).
  bool opening_ = false;
  bool nullTouched_ = false;
};

}  // namespace strandix
