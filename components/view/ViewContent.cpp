// Content windows: a memo or picture cell clicked opens the whole value in
// a window of its own (components/browse). A memo is read again by the
// key of its own table's row, the row of the column's alias (a master's,
// or a self-referencing master's, not the root's with the same field
// name), and a change is one UPDATE of that row in a transaction that
// commits only when exactly one row changed. The windows end before the
// view's rows go, saving or asking first.
#include <QTreeWidgetItem>
#include <memory>
#include <optional>

#include "components/browse/MemoWindow.h"
#include "components/browse/PictureWindow.h"
#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/compose/RowStatements.h"
#include "components/compose/TypedValues.h"
#include "components/model/FieldTypes.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "components/view/View.h"
#include "platform/data/Field.h"
#include "platform/data/ValueText.h"
#include "platform/engine/Drivers.h"
#include "platform/seam/LocaleFacts.h"
#include "platform/seam/ShowException.h"

namespace strandix {

namespace {

// Pictures, and large objects that may hold one: the engines that declare
// no picture type keep pictures in plain binary columns.
bool IsPictureField(int type) { return type == ftGraphic || type == ftBlob; }

// The memo as the database holds it now, read by its row's statement;
// none when the row is no longer there.
std::optional<QVariant> ReadMemo(TDatabase& db, const TRowStatement& read, const QString& what) {
  std::unique_ptr<TCursor> cursor =
      db.OpenCursor(read.change.sql, read.change.bindings, QStringLiteral("Reading ") + what);
  QVector<QVariant> values;
  const bool found = cursor->fetch(values) && !values.isEmpty();
  cursor->close();
  if (!found) return std::nullopt;
  return values[0];
}

QString MemoText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  if (value.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
  return value.toString();
}

// "CUST_NO = 1005": the key of the row, for the window's note; empty for a
// table without a key.
QString KeyText(const TDepTableNode* table, const QList<TRowValue>& row) {
  QStringList terms;
  for (const TDepFieldNode* f = table->Fields; f; f = f->Next) {
    if (!f->PrimaryKey) continue;
    for (const TRowValue& v : row)
      if (v.field == f->FieldName)
        terms << f->FieldName + QStringLiteral(" = ") +
                     (v.value.isNull() ? QStringLiteral("null") : ValueText(v.value));
  }
  return terms.join(QStringLiteral(", "));
}

bool KeyIsNull(const TDepTableNode* table, const QList<TRowValue>& row) {
  bool any = false;
  for (const TDepFieldNode* f = table->Fields; f; f = f->Next) {
    if (!f->PrimaryKey) continue;
    any = true;
    for (const TRowValue& v : row)
      if (v.field == f->FieldName && !v.value.isNull()) return false;
  }
  return any;
}

}  // namespace

TRowStatements RowStatementsOf(const TDBStruct& dbs, const TDepTableNode* table) {
  if (!dbs.Driver())
    throw EStrandixError(QStringLiteral("Database %1 is not connected").arg(dbs.DisplayName()));
  return TRowStatements(table, *dbs.Driver(), DialectOf(dbs), CurrentLocaleFacts().dateOrder);
}

QList<TRowValue> TView::RowValuesOf(const QString& alias, const TDepTableNode* table) const {
  QList<TRowValue> row;
  for (const TDepFieldNode* f = table->Fields; f; f = f->Next) {
    const int column = ColumnPosition(FieldKey(alias, f->FieldName));
    if (column < 0) continue;
    const TField* field = Fields(column);
    row << TRowValue{f->FieldName, RowValue(f->FieldType, field->AsVariant(),
                                            field->IsNull() ? QString() : field->AsString())};
  }
  return row;
}

TTVNode* TView::NodeOfField(const TField* field) {
  const auto* item = field->Tag().value<QTreeWidgetItem*>();
  return item ? TTreeViewCheck::NodeOf(item) : nullptr;
}

TContentWindow* TView::ContentWindowOf(int fieldIndex) const {
  for (const QPointer<TContentWindow>& w : contentWindows_)
    if (w && w->FieldIndex() == fieldIndex) return w;
  return nullptr;
}

void TView::OpenContentWindow(TField* column, QWidget* over) {
  if (!column || column->DataSet() != this || !Active()) return;
  const int type = column->DataType();
  if (!IsMemoType(quint8(type)) && !IsPictureField(type)) return;
  TTVNode* node = NodeOfField(column);
  if ((node && node->ContentOpen) || ContentWindowOf(column->Index())) return;
  TContentWindow* window =
      IsMemoType(quint8(type)) ? MakeMemoWindow(column, over) : MakePictureWindow(column, over);
  contentWindows_ << window;
  if (node) node->ContentOpen = true;
  connect(window, &TContentWindow::closed, this,
          Guarded([this, window] { ForgetContentWindow(window); }));
  connect(window, &QObject::destroyed, this, Guarded([this, index = column->Index()] {
            contentWindows_.removeAll(nullptr);
            ClearContentOpen(index);
          }));
  window->show();
}

TContentWindow* TView::MakePictureWindow(TField* column, QWidget* over) {
  auto* window = new TPictureWindow(over, column->FieldName(), column->Index());
  window->SetSubject(column->DisplayLabel());
  const int index = column->Index();
  const auto follow = [this, window, index] {
    if (Active() && index < FieldCount()) window->ShowValue(CurrentFieldValue(index));
  };
  connect(this, &TDataSet::currentRowChanged, window, Guarded(follow));
  connect(this, &TDataSet::dataChanged, window, Guarded(follow));
  connect(this, &TDataSet::rowChanged, window, Guarded([this, follow](int row) {
            if (row == RecNo() - 1) follow();
          }));
  follow();
  return window;
}

TContentWindow* TView::MakeMemoWindow(TField* column, QWidget* over) {
  auto window = std::make_unique<TMemoWindow>(over, column->FieldName(), column->Index());
  const QString rowValue = MemoText(column->AsVariant());
  const int index = column->Index();
  const TDepTableNode* table =
      fieldsLabelled_ ? TableOfColumn(column->Tag().value<QTreeWidgetItem*>()) : nullptr;
  if (!table || statementEdited_) {
    window->SetText(rowValue, QStringLiteral("The rows shown come from a statement edited in the "
                                             "SQL preview: this text can be read, not changed."));
    return window.release();
  }
  TDBStruct& dbs = RequireDBStruct();
  const QString alias = AliasOfColumn(lists_.ColumnKeys[index]);
  const QString field = FieldOfColumn(lists_.ColumnKeys[index]);
  const QList<TRowValue> row = RowValuesOf(alias, table);
  const TRowStatements statements = RowStatementsOf(dbs, table);
  const QString readOnly = statements.ReadOnlyReason();
  if (!readOnly.isEmpty()) {
    window->SetText(rowValue, readOnly);
    return window.release();
  }
  if (KeyIsNull(table, row)) {
    window->SetText(QString(), QStringLiteral("No row of %1 goes with this row: there is no "
                                              "text to read or change.")
                                   .arg(table->TableName));
    return window.release();
  }
  TRowStatement read;
  try {
    read = statements.Read(field, row);
  } catch (const EStrandixError& e) {
    window->SetText(rowValue, e.Message());  // no key value, nothing else tells the row apart
    return window.release();
  }
  const QString what = QStringLiteral("%1 of %2").arg(field, table->TableName);
  const std::optional<QVariant> memo = ReadMemo(*Database(), read, what);
  if (!memo) {
    window->SetText(QString(), QStringLiteral("The row of %1 is no longer there (changed or "
                                              "deleted meanwhile): there is nothing to change.")
                                   .arg(table->TableName));
    return window.release();
  }
  window->SetText(MemoText(*memo), QString());
  const QString key = KeyText(table, row);
  window->SetNote(key.isEmpty() ? QStringLiteral("%1, the row found by its values").arg(what)
                                : QStringLiteral("%1 where %2").arg(what, key));
  const quint64 generation = dbs.TablesGeneration();
  QPointer<TDBStruct> dbsKept(&dbs);
  QPointer<TView> self(this);
  const QList<std::pair<int, QVariant>> sameRow = ColumnsOfRow(alias, table);
  window->OnSave = [dbsKept, self, generation, table, field, row, what, read, index,
                    sameRow](const QString& text) {
    if (!dbsKept || dbsKept->TablesGeneration() != generation || !dbsKept->Connected())
      throw EStrandixError(QStringLiteral("%1 cannot be saved: the database was closed or its "
                                          "structure read again since the text was read.")
                               .arg(what));
    const TRowStatement update =
        RowStatementsOf(*dbsKept, table).Update({TRowValue{field, text}}, row, {});
    dbsKept->ExecChange(update.change, QStringLiteral("Saving ") + what);
    // The grid shows what the database now holds, read as the view reads
    // it, in every row that shows this row of the table (a master's memo
    // stands in each of its dependents' rows).
    if (!self || !self->Active() || sameRow.isEmpty()) return;
    if (const std::optional<QVariant> saved = ReadMemo(*dbsKept, read, what))
      self->ReplaceHeldValues(sameRow, index, *saved);
  };
  return window.release();
}

QList<std::pair<int, QVariant>> TView::ColumnsOfRow(const QString& alias,
                                                    const TDepTableNode* table) {
  // The key's columns tell the table's row apart; without a key, every
  // column of it that a grid can compare.
  bool keyed = false;
  for (const TDepFieldNode* f = table->Fields; f; f = f->Next) keyed = keyed || f->PrimaryKey;
  const QVector<QVariant> current = RowAt(CurrentIndex());
  QList<std::pair<int, QVariant>> columns;
  for (const TDepFieldNode* f = table->Fields; f; f = f->Next) {
    if (keyed ? !f->PrimaryKey : !IsNonBlobType(f->FieldType)) continue;
    const int column = ColumnPosition(FieldKey(alias, f->FieldName));
    if (column < 0 || column >= current.size()) {
      if (keyed) return {};  // part of a key would match other rows
      continue;
    }
    columns.append({column, current[column]});
  }
  return columns;
}

void TView::ForgetContentWindow(TContentWindow* window) {
  disconnect(window, nullptr, this, nullptr);
  disconnect(this, nullptr, window, nullptr);
  contentWindows_.removeAll(window);
  contentWindows_.removeAll(nullptr);
  ClearContentOpen(window->FieldIndex());
}

void TView::ClearContentOpen(int fieldIndex) {
  if (Active() && fieldIndex < FieldCount())
    if (TTVNode* n = NodeOfField(Fields(fieldIndex))) n->ContentOpen = false;
}

bool TView::CloseContentWindows() {
  bool allGone = true;
  const QList<QPointer<TContentWindow>> windows = contentWindows_;
  for (const QPointer<TContentWindow>& w : windows) {
    if (!w) continue;
    const bool mayGo = w->Finish(true);
    if (!w) continue;  // its owner went meanwhile
    ForgetContentWindow(w);
    if (mayGo) {
      w->hide();
      // Later: the window may be the one whose own close led here.
      w->deleteLater();
    } else {
      // Kept, with text that could not be saved: no longer the window of
      // the view's rows, it must not go with the view's owner either (an
      // edit form's lookup ends with the form). It frees itself on close.
      const bool shown = w->isVisible();
      w->setParent(nullptr, w->windowFlags());
      if (shown) w->show();
      allGone = false;
    }
  }
  return allGone;
}

void TView::DoBeforeClose() {
  CloseContentWindows();
  TDBDataSet::DoBeforeClose();
}

}  // namespace strandix
