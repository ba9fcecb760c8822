/*
 * Composes a view's SELECT into a shared TCompositionState. ComposeViewSQL derives the settings,
 * and TSelectComposer fills the key fields and then runs ComposeSQL. ComposeSQL hands
 * CollectColumns to the dialect's join composer, which calls it for each table item to grow the
 * select list and the column keys. It then splices the prefilter, navigation and one-shot extra
 * conditions into the text. The sort order comes last because BuildOrderBy keeps only sort entries
 * found among the ColumnKeys just written. BuildDefaultOrder and SortListChanged share the sort
 * list's suppression switch, so a copied saved order is not written back.
 */
#include "components/compose/SelectComposition.h"

#include "components/compose/JoinForms.h"
#include "components/compose/NodeKeys.h"
#include "components/model/FieldTypes.h"
#include "components/structure/DBStruct.h"

namespace strandix {

namespace {
const QString kWhere = QStringLiteral(" where ");
const QString kAnd = QStringLiteral(" and ");

// Each condition stands in parentheses: an "or" typed in a prefilter must
// not reach past it to the navigation filter or the join conditions.
QString Bracketed(const QString& condition) {
  return QLatin1Char('(') + condition + QLatin1Char(')');
}
}  // namespace

// The new condition goes right after the first where, ahead of the conditions already there,
// joined by and: "select a from T where x=1" with "(c)" becomes "select a from T where (c) and
// x=1". With no where, " where (c)" is appended at the end.
void SpliceCondition(QString& text, const QString& condition, bool alsoUpperCase) {
  qsizetype at = text.indexOf(kWhere);
  if (at < 0 && alsoUpperCase) at = text.indexOf(QStringLiteral(" WHERE "));
  if (at >= 0)
    text.insert(at + kWhere.size(), condition + kAnd);
  else
    text += kWhere + condition;
}

void SortListChanged(TSortList& sortList, const std::function<TDepTableNode*()>& table) {
  if (sortList.TakeSuppression()) return;
  table()->OrderFields = sortList.Items();
}

TComposeSettings ComposeSettingsOf(const TDBStruct& dbStruct, TDepTableNode& table,
                                   const TComposeOptions& options) {
  TComposeSettings settings;
  static_cast<TComposeOptions&>(settings) = options;
  settings.Dialect = DialectOf(dbStruct);
  settings.TableName = table.TableName;
  settings.Table = &table;
  return settings;
}

void ComposeViewSQL(const TDBStruct& dbStruct, TDepTableNode& table, const TComposeOptions& options,
                    const TComposeTree& tree, TCompositionState& state) {
  const TComposeSettings settings = ComposeSettingsOf(dbStruct, table, options);
  TSelectComposer composer(state, settings, dbStruct);
  composer.BuildKeyFields();
  composer.ComposeSQL(tree);
}

TSelectComposer::TSelectComposer(TCompositionState& state, const TComposeSettings& settings,
                                 const TDBStruct& dbStruct)
    : state_(state), settings_(settings), dbStruct_(dbStruct), table_(settings.Table) {}

TDepTableNode* TSelectComposer::Table() {
  if (!table_) table_ = dbStruct_.FindTable(settings_.TableName);
  return table_;
}

void TSelectComposer::ComposeSQL(const TComposeTree& tree) {
  // CollectColumns only appends to ColumnKeys and ColumnLabels, so they restart here; the bindings
  // are set again only by the extra condition's step.
  state_.ColumnKeys.clear();
  state_.ColumnLabels.clear();
  state_.QueryBindings.clear();
  QString selectList;
  // The join composer calls the first callback with each table index to add that table's columns
  // to selectList, and reads the finished list through the second.
  const TJoinInput input{tree,
                         settings_.Dialect,
                         settings_.OuterJoin,
                         [&](int i) { CollectColumns(tree, i, selectList); },
                         [&] { return selectList; },
                         state_.UncheckedAliases};
  state_.QueryText = tree.IsEmpty() ? QString() : ComposeJoins(input);
  // Every join form begins "select " + the list without its last comma.
  state_.SelectHeadLength =
      state_.QueryText.isEmpty() ? 0 : qsizetype(7 + qMax<qsizetype>(0, selectList.size() - 1));

  if (settings_.PreFiltered && settings_.Prefilter) {
    const QString expression = settings_.Prefilter();
    if (!expression.isEmpty()) SpliceCondition(state_.QueryText, Bracketed(expression), true);
  }
  // The origin filter and the navigation where are spliced as one term. NavigationFrom's tables
  // are then put first in the from list, so "... from T t1" becomes "... from N, T t1" when
  // NavigationFrom is "N".
  if (state_.InNavigation()) {
    QString f = Bracketed(state_.OriginFilter);
    if (!state_.NavigationWhere.isEmpty()) f += kAnd + Bracketed(state_.NavigationWhere);
    SpliceCondition(state_.QueryText, f, false);
    const QString from = QStringLiteral(" from ");
    const qsizetype at = state_.QueryText.indexOf(from);
    if (!state_.NavigationFrom.isEmpty() && at >= 0)
      state_.QueryText.insert(at + from.size(), state_.NavigationFrom + QStringLiteral(", "));
  }
  // The extra condition goes at the very end rather than after the where, so its bound values
  // follow every other marker. It and its bindings are then cleared, so they serve this
  // composition only.
  if (!state_.ExtraCondition.isEmpty()) {
    const QString extra = Bracketed(state_.ExtraCondition);
    if (state_.QueryText.contains(kWhere))
      state_.QueryText += kAnd + extra;
    else
      state_.QueryText += kWhere + extra;
    // Its markers are the last of the statement: nothing is added after it.
    state_.QueryBindings = state_.ExtraBindings;
    state_.ExtraCondition.clear();
    state_.ExtraBindings.clear();
  }
  BuildDefaultOrder(tree);
  BuildOrderBy();
}

// Every field item of the table goes into the select list, each followed by a comma, even when it
// is hidden; a hidden column is only recorded in HiddenColumns. A shown foreign-key or primary-key
// field counts as hidden when its kind is set not to show. Only the root alias t1 carries its keys
// as column names.
void TSelectComposer::CollectColumns(const TComposeTree& tree, int tableIndex,
                                     QString& selectList) {
  const QString alias = AliasOfNode(tree[tableIndex].node);
  const bool carryKeys = settings_.Dialect.RootColumnsCarryKeys() && alias == QLatin1String("t1");
  for (int f : tree.FieldItems(tableIndex)) {
    const TComposeItem& field = tree[f];
    const QString& key = field.node->InternalName;
    const int s = field.state;
    if (IsHiddenFieldState(s) || (s == nsForeignKeyShown && !settings_.ShowForeignKeyFields) ||
        (s == nsPrimaryKeyShown && !settings_.ShowPrimaryKeyFields))
      state_.HiddenColumns.append(key);
    if (s == nsForeignKeyShown || s == nsForeignKeyHidden) state_.ForeignKeyColumns.append(key);
    selectList += settings_.Dialect.QuoteColumnKey(key);
    // The key names the column; it holds the field's name, so it is quoted too.
    if (carryKeys) selectList += QStringLiteral(" as ") + settings_.Dialect.QuoteName(key);
    selectList += QLatin1Char(',');
    state_.ColumnKeys.append(key);
    state_.ColumnLabels.append({field.node->name, field.item});
  }
}

void TSelectComposer::BuildKeyFields() {
  const TDepTableNode* table = Table();
  state_.KeyFields.clear();
  for (const TDepFieldNode* f = table->Fields; f; f = f->Next)
    if (f->PrimaryKey) state_.KeyFields.append(f->FieldName);
  state_.HasPrimaryKey = !state_.KeyFields.isEmpty();
  if (state_.HasPrimaryKey) return;
  for (const TDepFieldNode* f = table->Fields; f; f = f->Next)
    if (IsNonBlobType(f->FieldType)) state_.KeyFields.append(f->FieldName);
}

void TSelectComposer::BuildDefaultOrder(const TComposeTree& tree) {
  state_.SortList.ArmSuppression();
  // A default order that adds nothing to an empty list sends no
  // notification: the switch must not stay armed and swallow the user's
  // next sort change.
  struct TDisarm {
    TSortList& list;
    ~TDisarm() { list.TakeSuppression(); }
  } disarmAtEnd{state_.SortList};

  QString alias = tree.IsEmpty() ? QStringLiteral("t1") : AliasOfNode(tree[0].node);
  // The root's alias is moved back by AliasOffset to the numbering the saved sort keys use: root
  // t3 with offset 2 gives t1.
  if (state_.AliasOffset != 0) alias = AliasText(AliasNumber(alias) - state_.AliasOffset);
  TDepTableNode* table = Table();
  // A saved order is copied into the list. Its notification only disarms the switch, so it is not
  // written back to the table.
  if (!table->OrderFields.isEmpty()) {
    state_.SortList.Assign(table->OrderFields);
    return;
  }
  state_.SortList.Clear();
  table->OrderDesc = false;

  auto rootItemShown = [&](const QString& fieldName) {
    const int item = tree.RootFieldItem(fieldName);
    return item >= 0 && !IsHiddenFieldState(tree[item].state);
  };
  if (settings_.ShowPrimaryKeyFields) {
    for (const TDepFieldNode* f = table->Fields; f; f = f->Next)
      if (f->PrimaryKey && rootItemShown(f->FieldName))
        state_.SortList.Add(FieldKey(alias, f->FieldName));
    return;
  }
  // HiddenColumns holds keys with the tree's own alias, so this lookup uses the alias without the
  // offset.
  const QString rootAlias = tree.IsEmpty() ? alias : AliasOfNode(tree[0].node);
  // The single default entry is the first field that is not a primary key, not a blob, is shown in
  // the root, and is not a hidden or left-out foreign key.
  for (const TDepFieldNode* f = table->Fields; f; f = f->Next) {
    if (f->PrimaryKey || !IsNonBlobType(f->FieldType) || !rootItemShown(f->FieldName)) continue;
    if (settings_.ShowForeignKeyFields) {
      if (state_.HiddenColumns.contains(FieldKey(rootAlias, f->FieldName))) continue;
    } else if (f->ForeignKey) {
      continue;
    }
    state_.SortList.Add(FieldKey(alias, f->FieldName));
    return;
  }
}

void TSelectComposer::BuildOrderBy() {
  state_.OrderByText.clear();
  state_.OrderTerms.clear();
  // Each entry gets AliasOffset added back to its alias number to match the column keys: t1.NAME
  // with offset 2 becomes t3.NAME. Entries with no such column are skipped.
  for (const QString& entry : state_.SortList.Items()) {
    QString key = entry;
    if (state_.AliasOffset != 0)
      key = AliasText(AliasNumber(AliasOfColumn(entry)) + state_.AliasOffset) + QLatin1Char('.') +
            FieldOfColumn(entry);
    if (state_.ColumnKeys.contains(key)) {
      state_.OrderTerms.append(settings_.Dialect.QuoteColumnKey(key));
      state_.OrderByText += state_.OrderTerms.last() + QStringLiteral(", ");
    }
  }
  // chop(2) removes the last ", ". One DESC, from the table's OrderDesc, follows the whole list.
  if (state_.OrderByText.isEmpty()) return;
  state_.OrderByText.chop(2);
  state_.OrderByText = QStringLiteral("order by ") + state_.OrderByText;
  if (Table()->OrderDesc) state_.OrderByText += QStringLiteral(" DESC");
}

}  // namespace strandix
