/*
 * Writes the select statement for a view's compose tree in the join form the dialect picks.
 * Compose chooses one of five writers. Each writer first collects the root's columns, then walks
 * items 1 onward with Walk. Walk collects columns and adds a join for each checked master, and
 * records every other item's alias in uncheckedAliases. Item 0 is the root table. Each item's
 * parent supplies the alias on the dependent side of that item's join conditions.
 */
#include "components/view/JoinForms.h"

#include "components/shared/StructureRecords.h"
#include "components/view/NodeKeys.h"

namespace strandix {

namespace {

const QString kQuote = QStringLiteral("\"");

class TJoinWriter {
 public:
  explicit TJoinWriter(const TJoinInput& in) : in_(in) {}

  QString Compose() {
    switch (in_.dialect.JoinForm()) {
      case TJoinForm::TableListPlusMarks:
        return TableList(true);
      case TJoinForm::TableListOuter:
        return TableList(false);
      case TJoinForm::TableListInnerOnly:
        return PlainTableList();
      case TJoinForm::JoinsInFrom:
        return JoinsInFrom();
      case TJoinForm::NestedJoins:
        return NestedJoins();
    }
    return QString();
  }

 private:
  const TComposeTree& Tree() const { return in_.tree; }
  QString Alias(int i) const { return AliasOfKey(Tree()[i].node->InternalName); }
  QString ParentAlias(int i) const { return Alias(Tree()[i].parent); }
  // Only items in state nsMasterChecked are joined. Links is null for an item with no MasterTable,
  // and such an item then contributes no conditions.
  bool Joins(int i) const { return Tree()[i].state == nsMasterChecked; }
  QString QT(const QString& name) const { return in_.dialect.QuoteTableName(name); }
  const TMasterLinkNode* Links(int i) const {
    const TMasterTableNode* m = Tree()[i].node->MasterTable;
    return m ? m->Links : nullptr;
  }

  // The walk: calls join for every checked master item in pre-order, notes
  // every other item once.
  template <typename Join>
  void Walk(Join join) {
    for (int i = 1; i < Tree().Count(); ++i) {
      if (Joins(i)) {
        in_.collectColumns(i);
        join(i);
      } else {
        in_.uncheckedAliases.append(AliasOfKey(Tree()[i].node->InternalName));
      }
    }
  }

  // The select list arrives with one trailing separator character, which chop(1) drops.
  QString SelectList() const {
    QString list = in_.selectList();
    list.chop(1);
    return list;
  }

  QString Head(const QString& rootTable) {
    return QStringLiteral("select ") + SelectList() + QStringLiteral(" from ") + rootTable +
           QLatin1Char(' ') + Alias(0);
  }

  // Each condition ends in " and ", five characters, which are dropped before "where" is added; no
  // conditions means no where clause. In form 1 with outer joins the ending is "(+) and ", so the
  // chop keeps "(+)" on the last condition.
  static QString WhereText(QString conditions) {
    if (conditions.isEmpty()) return conditions;
    conditions.chop(5);
    return QStringLiteral("where ") + conditions;
  }

  // Forms 1 and 2: FROM list with quoted tables; the conditions quote their
  // field names themselves. Form 1 marks outer joins with "(+)" in WHERE,
  // form 2 with OUTER in the FROM list.
  QString TableList(bool plusForm) {
    in_.collectColumns(0);
    QString separator = QStringLiteral(",");
    // Form 1 always separates tables with a bare comma. Form 2 puts OUTER before each master only
    // when outer joins are on.
    if (!plusForm) separator = in_.outerJoin ? QStringLiteral(", OUTER ") : QStringLiteral(", ");
    const QString conditionEnd =
        plusForm && in_.outerJoin ? QStringLiteral("(+) and ") : QStringLiteral(" and ");
    QString tail;
    Walk([&](int i) { tail += separator + QT(in_.tableName(i)) + QLatin1Char(' ') + Alias(i); });
    QString conditions;
    // A second pass over the checked items gathers the conditions, in the same order as the FROM
    // list.
    for (int i = 1; i < Tree().Count(); ++i) {
      if (!Joins(i)) continue;
      for (const TMasterLinkNode* l = Links(i); l; l = l->Next)
        conditions += ParentAlias(i) + QStringLiteral(".") + kQuote + l->DepField + kQuote +
                      QStringLiteral("=") + Alias(i) + QStringLiteral(".") + kQuote + l->MastField +
                      kQuote + conditionEnd;
    }
    return Head(QT(in_.tableName(0))) + tail + QLatin1Char(' ') + WhereText(conditions);
  }

  // Form 3: names as they are, inner joins only.
  QString PlainTableList() {
    in_.collectColumns(0);
    QString tail;
    QString conditions;
    // In this form the conditions are built during the walk, and no table or field name is quoted.
    Walk([&](int i) {
      tail += QLatin1Char(',') + in_.tableName(i) + QLatin1Char(' ') + Alias(i);
      for (const TMasterLinkNode* l = Links(i); l; l = l->Next)
        conditions += ParentAlias(i) + QLatin1Char('.') + l->DepField + QLatin1Char('=') +
                      Alias(i) + QLatin1Char('.') + l->MastField + QStringLiteral(" and ");
    });
    return Head(in_.tableName(0)) + tail + QLatin1Char(' ') + WhereText(conditions);
  }

  // Writes each link of item i followed by separator, then drops the last separator. An item with
  // no links gives empty text.
  QString Conditions(int i, const QString& separator) {
    QString text;
    for (const TMasterLinkNode* l = Links(i); l; l = l->Next)
      text += ParentAlias(i) + QLatin1Char('.') + QT(l->DepField) + QLatin1Char('=') + Alias(i) +
              QLatin1Char('.') + QT(l->MastField) + separator;
    text.chop(separator.size());
    return text;
  }

  // Form 4: joins in the FROM clause.
  QString JoinsInFrom() {
    in_.collectColumns(0);
    QString joins;
    // Each checked master adds " join ", or " left join " when outer joins are on, in item order.
    Walk([&](int i) {
      joins += (in_.outerJoin ? QStringLiteral(" left join ") : QStringLiteral(" join ")) +
               QT(in_.tableName(i)) + QLatin1Char(' ') + Alias(i) + QStringLiteral(" on ") +
               Conditions(i, QStringLiteral(" and "));
    });
    return Head(QT(in_.tableName(0))) + joins;
  }

  // Form 5: each master wraps the joins so far, standing on their left.
  QString NestedJoins() {
    in_.collectColumns(0);
    QString text = QT(in_.tableName(0)) + QLatin1Char(' ') + Alias(0);
    // Each step wraps all the text so far. With root A and masters B then C, the text becomes (C c
    // inner join (B b inner join A a on ...) on ...). Links within one join are separated by " and
    // on ".
    Walk([&](int i) {
      text = QLatin1Char('(') + QT(in_.tableName(i)) + QLatin1Char(' ') + Alias(i) +
             (in_.outerJoin ? QStringLiteral(" right join ") : QStringLiteral(" inner join ")) +
             text + QStringLiteral(" on ") + Conditions(i, QStringLiteral(" and on ")) +
             QLatin1Char(')');
    });
    // This form builds its own head because the nested text already holds the root's table and
    // alias.
    return QStringLiteral("select ") + SelectList() + QStringLiteral(" from ") + text;
  }

  const TJoinInput& in_;
};

}  // namespace

// A new writer is made for each call. It keeps a reference to input only while Compose runs.
QString ComposeJoins(const TJoinInput& input) { return TJoinWriter(input).Compose(); }

}  // namespace strandix
