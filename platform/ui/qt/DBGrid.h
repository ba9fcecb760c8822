// TDBGrid: the data grid. A table view over a dataset (through a data
// source) whose row selection follows the dataset's current row and whose
// clicks move it.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <utility>

#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"

namespace strandix {

class TGridHeader;

class TDBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TDBGrid(QWidget* parent = nullptr);

  TDataSource* DataSource() const { return dataSource_.data(); }
  void SetDataSource(TDataSource* dataSource);
  TDataSetModel* Model() const { return model_; }

  // The column the user is in, among the grid's (visible) columns; -1 when none.
  int SelectedIndex() const;
  void SetSelectedIndex(int column);
  // The field of the selected column; nullptr when none.
  TField* SelectedField() const;
  void SetSelectedField(TField* field);

  // The menu a right click shows (not owned); nullptr for none.
  QMenu* PopupMenu() const { return popupMenu_.data(); }
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
  // The property of the menu that names the grid it is being shown on
  // (a QObject*), set before the menu shows.
  static constexpr const char* kPopupComponent = "PopupComponent";

  // The row indicator in front of the rows (the current-row mark).
  bool Indicator() const;
  void SetIndicator(bool on);

  // The keys held at the last double-click, on a cell or on a column's
  // title (which selects that column first).
  Qt::KeyboardModifiers DblClickModifiers() const { return dblClickModifiers_; }
  TGridHeader* Header() const { return header_; }

  // The fields the rows are sorted by, first first, by their index in the
  // dataset, each with whether it sorts descending; asked as the titles
  // are painted, which mark those columns.
  std::function<QList<std::pair<int, bool>>()> SortMarks;

  // Events: "assigned" means non-empty.
  std::function<void(TDBGrid* sender, TField* field)> OnCellClick;
  std::function<void(TDBGrid* sender)> OnDblClick;
  std::function<void(TDBGrid* sender, int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
  std::function<void(TDBGrid* sender, int key, Qt::KeyboardModifiers modifiers)> OnKeyUp;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void updateGeometries() override;

 private:
  void BindDataSet(TDataSet* dataSet);
  void FollowDataSetRow(int row);
  void KeepRowsInSight(int delta);
  void ViewCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  void ApplyColumnWidths();
  void KeepSelectedColumn();
  // Fetches until the rows reach the bottom of the grid, after the layout.
  void ScheduleFill();
  void FillViewport();

  void TitleDblClick(int section, Qt::KeyboardModifiers modifiers);

  TGridHeader* header_;
  Qt::KeyboardModifiers dblClickModifiers_;
  QPointer<TDataSource> dataSource_;
  QPointer<QMenu> popupMenu_;
  TDataSetModel* model_;
  bool following_ = false;  // the selection is being moved to the dataset's row
  int selectedColumn_ = 0;
  QString selectedLabel_;  // title of the selected column, kept across re-queries
  bool fillScheduled_ = false;
  bool scrollAfterFill_ = false;
};

}  // namespace strandix
