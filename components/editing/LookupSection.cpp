#include "components/editing/LookupSection.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <utility>

#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/compose/TypedValues.h"
#include "components/editing/FieldLiterals.h"
#include "components/model/FieldTypes.h"
#include "components/model/TextHelpers.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "components/view/ViewRowCount.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/engine/Drivers.h"
#include "platform/seam/ShowException.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

namespace {

constexpr int kRowHeight = 18;
constexpr int kSearchDelayMs = 250;
// Room for the widest total ("1,000,000,000 in all"), so that the pick
// label beside it stays put while the count comes and goes.
constexpr int kTotalWidth = 140;
// The rows a search reads before its rows in all are counted.
constexpr int kRowsBeforeCount = 100;
const QString kGridHint = QStringLiteral(
    "Double-Click : Sort a column\n\rCtrl-Double-Click : Sort more columns (Asc/Desc)\n\r"
    "Right-Click  : Modify / Navigate\n\rMemo and Graphic Fields : Click to view content");

// The node of reference among the direct masters of the view's tree: the
// nodes after the root's "Fields" folder.
const TTVNode* MasterNodeOf(const TStrandix& view, const TMasterTableNode* reference) {
  const TTVNode* root = nullptr;
  if (const TTreeViewCheck* tree = view.TreeControl(); tree && tree->topLevelItemCount() > 0)
    root = TTreeViewCheck::NodeOf(tree->topLevelItem(0));
  if (!root && !view.InNavigation()) root = view.Table()->Tree;
  if (!root) return nullptr;
  for (const TTVNode* n = root->FirstChild; n; n = n->Next)
    if (n->MasterTable == reference) return n;
  return nullptr;
}

const TDepFieldNode* FieldOf(const TDepTableNode* table, const QString& name) {
  for (const TDepFieldNode* f = table ? table->Fields : nullptr; f; f = f->Next)
    if (f->FieldName == name) return f;
  return nullptr;
}

// The lookup grid shows the master's key, which the calling view hides as
// a link field: the copy shows its link fields as what they are in the
// master.
void ShowLinkFields(TTVNode* copy) {
  copy->StateIndex = nsTableShown;
  for (TTVNode* folder = copy->FirstChild; folder; folder = folder->Next) {
    if (folder->StateIndex != nsFieldsFolder) continue;
    for (TTVNode* f = folder->FirstChild; f; f = f->Next) {
      if (f->StateIndex != nsLinkKeyHidden) continue;
      const TDepFieldNode* field = FieldOf(copy->Table, FieldOfColumn(f->InternalName));
      f->StateIndex = field && field->ForeignKey   ? nsForeignKeyShown
                      : field && field->PrimaryKey ? nsPrimaryKeyShown
                                                   : nsFieldShown;
    }
  }
}

// The reference's own condition: the text of the constraint node, the
// first below the copy's "Fields" folder.
QString ConstraintOf(const TTVNode* copy, const TMasterTableNode* reference) {
  for (const TTVNode* folder = copy ? copy->FirstChild : nullptr; folder; folder = folder->Next)
    if (folder->StateIndex == nsFieldsFolder && folder->FirstChild &&
        folder->FirstChild->StateIndex == nsConstraint)
      return folder->FirstChild->name.trimmed();
  return reference->ReferenceConstraint.trimmed();
}

QString Joined(const QString& a, const QString& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return QLatin1Char('(') + a + QStringLiteral(") and (") + b + QLatin1Char(')');
}

bool IsTextType(int type) {
  return type == ftString || type == ftFixedChar || type == ftWideString;
}
bool IsWholeNumberType(int type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc ||
         type == ftLargeint;
}

}  // namespace

TLookupSection::TLookupSection(TStrandix& view, TMasterTableNode* reference, QWidget* page, int y,
                               bool updateMode)
    : view_(view), reference_(reference) {
  for (const TMasterLinkNode* l = reference->Links; l; l = l->Next) {
    depFields_ << l->DepField;
    mastFields_ << l->MastField;
  }
  const QString tableName = reference->TableName;
  setObjectName(QStringLiteral("Section") + tableName);

  lookup_ = new TStrandix(this);
  lookup_->setObjectName(QStringLiteral("Lookup") + tableName);
  lookup_->SetDBStruct(view.DBStruct());
  lookup_->SetShowTree(false);
  lookup_->SetExtended(view.Extended());
  lookup_->SetShowPrimaryKeyFields(view.ShowPrimaryKeyFields());
  lookup_->SetShowForeignKeyFields(view.ShowForeignKeyFields());
  lookup_->SetShowHint(view.ShowHint());
  lookup_->LabelsAsTitles = true;
  // The grid stands on the referenced row at once; the rows before it
  // (a master of a million rows has many) are counted meanwhile.
  lookup_->SetPositionInBackground(true);
  connect(lookup_, &TDataSet::positionFailed, this, Guarded([this](const QString& message) {
            positionNote_ = message;
            ShowPickState();
          }));

  grid_ = new TDBGrid(page);
  grid_->setObjectName(QStringLiteral("Grid") + tableName);
  grid_->setAccessibleName(QStringLiteral("Rows of %1").arg(tableName));
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* menu = new QMenu(grid_);
  lookup_->SetPopupMenu(menu);
  grid_->SetPopupMenu(menu);
  lookup_->AttachGrid(grid_);
  grid_->OnCellClick = [this](TDBGrid* grid, TField* field) {
    if (lookup_) lookup_->OpenContentWindow(field, grid->window());
  };
  if (view.ShowHint()) grid_->setToolTip(kGridHint);
  grid_->viewport()->installEventFilter(this);
  grid_->installEventFilter(this);

  lookup_->SetTableName(tableName);
  QString alias = QStringLiteral("t1");
  if (const TTVNode* node = MasterNodeOf(view, reference)) {
    TOwnedTree copy = CopyTree(node);
    TOwnedTree siblings(std::exchange(copy->Next, nullptr));  // the node's alone
    copy->Parent = nullptr;
    copy->Prev = nullptr;
    ShowLinkFields(copy.get());
    alias = AliasText(node->AliasNumber);
    lookup_->Lists().AliasOffset = quint16(node->AliasNumber - 1);
    baseCondition_ = ConstraintOf(copy.get(), reference);
    lookup_->PresetTree = std::move(copy);
  } else {
    // No tree node to copy (a depth of 0, or a table that references
    // itself): the master table's own tree, from its own alias t1.
    baseCondition_ = reference->ReferenceConstraint.trimmed();
  }
  // A record inserted among an origin's rows belongs to it: only masters
  // that agree with it on the fields they share are offered.
  const TDialect dialect = DialectOf(*view.DBStruct());
  QStringList origin;
  for (const TMasterLinkNode* l = reference->Links; l; l = l->Next)
    for (const TNodeOrigin& o : view.NavigationOrigin().Origins)
      if (o.DepField == l->DepField) {
        const QString text = o.Value.isNull() ? QString() : o.Value.toString();
        origin << dialect.QuoteColumn(alias, l->MastField) + QLatin1Char('=') +
                      ValueToSQL(o.FieldType, text, dialect);
        break;
      }
  baseCondition_ = Joined(baseCondition_, origin.join(QStringLiteral(" and ")));

  auto* caption = new QLabel(
      QStringLiteral("%1 (%2)").arg(tableName, depFields_.join(QStringLiteral(", "))), page);
  caption->setObjectName(QStringLiteral("Caption") + tableName);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  caption->move(120, y);
  caption->adjustSize();

  searchBox_ = new QLineEdit(page);
  searchBox_->setObjectName(QStringLiteral("Search") + tableName);
  searchBox_->setPlaceholderText(QStringLiteral("Search %1").arg(tableName));
  searchBox_->setAccessibleName(QStringLiteral("Search the rows of %1").arg(tableName));
  searchBox_->setClearButtonEnabled(true);
  searchBox_->move(caption->x() + caption->width() + 16, y - 3);
  searchBox_->resize(240, 22);
  searchDelay_.setSingleShot(true);
  searchDelay_.setInterval(kSearchDelayMs);
  connect(&searchDelay_, &QTimer::timeout, this, Guarded([this] { Search(searchBox_->text()); }));
  connect(searchBox_, &QLineEdit::textChanged, this, Guarded([this] { searchDelay_.start(); }));

  totalLabel_ = new QLabel(page);
  totalLabel_->setObjectName(QStringLiteral("Total") + tableName);
  totalLabel_->setAccessibleDescription(QStringLiteral("Rows of %1 in all").arg(tableName));
  totalLabel_->move(searchBox_->x() + searchBox_->width() + 12, y);
  totalLabel_->resize(kTotalWidth, searchBox_->height() - 6);
  WireRowCount();

  pickLabel_ = new QLabel(page);
  pickLabel_->setObjectName(QStringLiteral("Pick") + tableName);
  pickLabel_->move(totalLabel_->x() + totalLabel_->width() + 4, y);

  bool required = false;
  for (const QString& f : depFields_)
    if (const TDepFieldNode* field = FieldOf(view.Table(), f); field && field->Required)
      required = true;
  if (!required) {
    nullBox_ = new QCheckBox(QStringLiteral("null"), page);
    nullBox_->setObjectName(QStringLiteral("Null") + tableName);
    nullBox_->move(10, y);
    connect(nullBox_, &QCheckBox::clicked, this, Guarded([this] { NullBoxClicked(); }));
  }

  auto* source = new TDataSource(this);
  source->SetDataSet(lookup_);
  grid_->SetDataSource(source);
  // Counted once the grid stands where it opens: the count must not delay
  // the form.
  OpenWithConditions({}, false);

  // As many rows as NRecordsAdd asks, where the master has them: read that
  // far, and no further.
  if (lookup_->Active() && !lookup_->IsEmpty()) {
    lookup_->SetRecNo(view.NRecordsAdd());
    lookup_->First();
  }
  const int rows = qMax(qMin(lookup_->RecordCount(), view.NRecordsAdd()), 1);
  grid_->move(20, y + 24);
  grid_->resize(760, rows * kRowHeight + 37);
  height_ = 24 + grid_->height() + 40;

  updateMode_ = updateMode;
  if (updateMode) {
    QVariantList values;
    bool allNull = true;
    const QString root = AliasText(1 + view.Lists().AliasOffset);
    for (const QString& f : depFields_) {
      const int column = view.ColumnPosition(FieldKey(root, f));
      const QVariant v = column < 0 ? QVariant() : view.Fields(column)->AsVariant();
      allNull = allNull && v.isNull();
      values << v;
    }
    if (allNull && nullBox_) {
      nullBox_->setChecked(true);
      lookup_->Close();
    } else if (!lookup_->IsEmpty()) {
      const QVariant wanted = values.size() == 1 ? values.first() : QVariant(values);
      bool found = false;
      if (ColumnOfMasterField(mastFields_.first()) >= 0) {
        QStringList names;
        for (const QString& f : mastFields_)
          names << lookup_->Fields(ColumnOfMasterField(f))->FieldName();
        found = lookup_->Locate(names.join(QLatin1Char(';')), wanted);
      }
      if (!found) {
        lookup_->First();
        QStringList shown;
        for (const QVariant& v : values)
          shown << (v.isNull() ? QStringLiteral("null") : v.toString());
        pickLabel_->setText(QStringLiteral("The referenced row (%1) is not among these rows")
                                .arg(shown.join(QStringLiteral(", "))));
        pickLabel_->adjustSize();
        CountOnceShown();
        return;
      }
      // The referenced row heads the grid, once it is laid out (where it
      // stands then: its place may have been counted meanwhile); the rows
      // above it come when the person scrolls up to them.
      QTimer::singleShot(0, grid_, Guarded([grid = grid_, lookup = lookup_] {
                           const int row = lookup && lookup->Active() ? lookup->RecNo() - 1 : -1;
                           if (grid->model() && row >= 0 && row < grid->model()->rowCount())
                             grid->scrollTo(grid->model()->index(row, 0),
                                            QAbstractItemView::PositionAtTop);
                         }));
    }
  }
  CountOnceShown();
  ShowPickState();
}

void TLookupSection::WireRowCount() {
  // Counted on a connection of its own, so that neither the form nor the
  // grid's own reading waits for it; a newer opening (a search) drops the
  // count before it, and the form's end stops it with the lookup view.
  rowCount_ = new TViewRowCount(lookup_);
  rowCount_->SetCountOnOpen(false);
  connect(rowCount_, &TViewRowCount::counting, this, Guarded([this] {
            countNote_.clear();
            ShowTotal(TTotalState::Counting);
            ShowPickState();
          }));
  connect(rowCount_, &TViewRowCount::counted, this, Guarded([this](qint64 total) {
            total_ = total;
            ShowTotal(TTotalState::Known);
          }));
  connect(rowCount_, &TViewRowCount::failed, this, Guarded([this](const QString& message) {
            countNote_ = message;
            ShowTotal(TTotalState::Failed);
            ShowPickState();
          }));
  // Rows opened again by the lookup view itself (another join form, say).
  connect(lookup_, &TDataSet::opened, this, Guarded([this] {
            if (!opening_) rowCount_->Count();
          }));
  connect(lookup_, &TDataSet::closed, this, Guarded([this] {
            total_.reset();
            countNote_.clear();
            ShowTotal(TTotalState::NotKnown);
          }));
}

void TLookupSection::CountOnceShown() {
  // Once the form stands (its building done, the event loop back): a count
  // started beside the building of the form would slow it down.
  QTimer::singleShot(0, this, Guarded([this] {
                       // A search meanwhile counted its own rows.
                       if (!rowCount_->Counting() && !total_) rowCount_->Count();
                     }));
}

void TLookupSection::ShowTotal(TTotalState state) {
  if (!totalLabel_) return;
  if (state != TTotalState::Known) total_.reset();
  // A closed grid (the reference set to null) has no rows to tell of.
  totalLabel_->setText(state == TTotalState::NotKnown ? QString()
                                                      : RowTotalText(state, total_.value_or(0)));
  totalLabel_->setToolTip(state == TTotalState::Failed ? countNote_ : QString());
}

bool TLookupSection::NullTicked() const { return nullBox_ && nullBox_->isChecked(); }

int TLookupSection::ColumnOfMasterField(const QString& field) const {
  if (!lookup_ || !lookup_->Active()) return -1;
  return lookup_->ColumnPosition(FieldKey(AliasText(1 + lookup_->Lists().AliasOffset), field));
}

QVariantList TLookupSection::MasterValues() const {
  QVariantList values;
  const bool row = lookup_ && lookup_->Active() && !lookup_->IsEmpty();
  for (const QString& f : mastFields_) {
    const int column = row ? ColumnOfMasterField(f) : -1;
    if (column < 0) {
      values << QVariant();
      continue;
    }
    const TField* field = lookup_->Fields(column);
    values << RowValue(field->DataType(), field->AsVariant(),
                       field->IsNull() ? QString() : field->AsString());
  }
  return values;
}

TBoundSQL TLookupSection::SearchCondition(const QString& typed) const {
  const QString text = typed.trimmed();
  if (text.isEmpty() || !lookup_) return {};
  const TDialect dialect = DialectOf(*view_.DBStruct());
  // The term stands anywhere in a label column; its own % and _ are
  // matched as themselves.
  QString pattern = text.toLower();
  pattern.replace(QLatin1Char('!'), QStringLiteral("!!"))
      .replace(QLatin1Char('%'), QStringLiteral("!%"))
      .replace(QLatin1Char('_'), QStringLiteral("!_"));
  pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
  // Firebird types the marker as the column it is compared with, and a
  // pattern longer than the column would not fit into that type.
  const TDriverInfo* driver = view_.DBStruct()->Driver();
  const QString marker = driver && driver->engine == TEngineKind::Firebird
                             ? QStringLiteral("CAST(? AS VARCHAR(%1))").arg(pattern.size())
                             : QStringLiteral("?");
  bool whole = false;
  const qlonglong number = text.toLongLong(&whole);
  TBoundSQL condition;
  QStringList terms;
  for (int i = 0; i < lookup_->ColumnKeys().size() && i < lookup_->FieldCount(); ++i) {
    const TField* field = lookup_->Fields(i);
    if (!field->Visible()) continue;
    const QString column = dialect.QuoteColumnKey(lookup_->ColumnKeys()[i]);
    if (IsTextType(field->DataType())) {
      terms << QStringLiteral("LOWER(%1) LIKE %2 ESCAPE '!'").arg(column, marker);
      condition.bindings << pattern;
    } else if (whole && IsWholeNumberType(field->DataType())) {
      // The number as this program writes it, not the typed text: a marker
      // would take the column's type, which may be too small for it.
      terms << QStringLiteral("%1 = %2").arg(column, QString::number(number));
    }
  }
  condition.sql = terms.isEmpty() ? QStringLiteral("1=0") : terms.join(QStringLiteral(" or "));
  return condition;
}

void TLookupSection::OpenWithConditions(const TBoundSQL& search, bool countTotal) {
  positionNote_.clear();
  lookup_->Close();
  lookup_->Lists().ExtraCondition = Joined(baseCondition_, search.sql);
  lookup_->Lists().ExtraBindings = search.bindings;
  {
    const QScopedValueRollback<bool> opening(opening_, true);
    lookup_->Open();
  }
  if (!countTotal || !lookup_->Active()) return;
  // A screen of rows first: a search narrow enough to fit in it is read to
  // its end here and needs no count, and a count started beside this
  // reading would scan the master a second time at once (on a database
  // file the two slow each other down several times over).
  lookup_->SetRecNo(kRowsBeforeCount);
  lookup_->First();
  rowCount_->Count();
}

void TLookupSection::Search(const QString& text) {
  searchDelay_.stop();
  if (NullTicked() || !lookup_) return;
  // The columns to search are those of the rows shown: open once without
  // a term when the view is closed.
  if (!lookup_->Active()) OpenWithConditions({}, false);
  const TBoundSQL condition = SearchCondition(text);
  OpenWithConditions(condition);
  // Narrowing to a row is how a row is picked from many.
  picked_ = !text.trimmed().isEmpty() && !lookup_->IsEmpty();
  ShowPickState();
}

void TLookupSection::NullBoxClicked() {
  nullTouched_ = true;
  if (nullBox_->isChecked()) {
    lookup_->Close();
    searchBox_->setEnabled(false);
  } else {
    // Back to every row of the master: the first opening's conditions
    // were for that opening only.
    baseCondition_.clear();
    searchBox_->setEnabled(true);
    OpenWithConditions(SearchCondition(searchBox_->text()));
  }
  ShowPickState();
}

bool TLookupSection::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
    picked_ = true;
    QTimer::singleShot(0, this, Guarded([this] { ShowPickState(); }));
  } else if (t == QEvent::KeyPress && watched == grid_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
        key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
      picked_ = true;
      QTimer::singleShot(0, this, Guarded([this] { ShowPickState(); }));
    }
  }
  return QObject::eventFilter(watched, event);
}

void TLookupSection::ShowPickState() {
  if (!pickLabel_) return;
  QString text;
  if (NullTicked()) {
    text = QStringLiteral("null");
  } else if (!picked_) {
    // A new record takes no master row the person did not choose, whatever
    // row the grid stands on.
    text = updateMode_ ? QStringLiteral("(unchanged)") : QStringLiteral("(none picked)");
  } else {
    QStringList parts;
    const QVariantList values = MasterValues();
    for (int i = 0; i < mastFields_.size(); ++i)
      parts << mastFields_[i] + QStringLiteral(" = ") +
                   (values[i].isNull() ? QStringLiteral("null") : ValueText(values[i]));
    text = QStringLiteral("picked: ") + parts.join(QStringLiteral(", "));
  }
  for (const QString& note : {positionNote_, countNote_})
    if (!note.isEmpty()) text += QStringLiteral(" (") + note + QLatin1Char(')');
  pickLabel_->setText(text);
  pickLabel_->adjustSize();
}

}  // namespace strandix
