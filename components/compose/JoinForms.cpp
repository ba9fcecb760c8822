#include "components/compose/JoinForms.h"

#include "components/compose/NodeKeys.h"
#include "components/model/StrandixError.h"
#include "components/model/StructureRecords.h"

namespace strandix {

namespace {

class TJoinWriter {
 public:
  explicit TJoinWriter(const TJoinInput& in) : in_(in) {}

  QString Compose() {
    if (!Tree()[0].node->Table)
      throw EStrandixError(
          QStringLiteral("The tree '%1' stands for no table").arg(Tree()[0].node->InternalName));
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
  QString Alias(int i) const { return AliasOfNode(Tree()[i].node); }
  QString ParentAlias(int i) const { return Alias(Tree()[i].parent); }
  // A checked master node joins; one read from an old cache that matches
  // no reference of the structure any more has nothing to join on.
  bool Joins(int i) const {
    const TTVNode* n = Tree()[i].node;
    return Tree()[i].state == nsMasterChecked && n->Table && n->MasterTable;
  }
  // The table of a table item as the FROM clause names it, then its alias.
  QString TableAndAlias(int i) const {
    return in_.dialect.QuoteTableName(Tree()[i].node->Table) + QLatin1Char(' ') + Alias(i);
  }
  const TMasterLinkNode* Links(int i) const { return Tree()[i].node->MasterTable->Links; }
  // parent alias . dependent field = alias . master field
  QString Condition(int i, const TMasterLinkNode* l) const {
    return in_.dialect.QuoteColumn(ParentAlias(i), l->DepField) + QLatin1Char('=') +
           in_.dialect.QuoteColumn(Alias(i), l->MastField);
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

  QString SelectList() const {
    QString list = in_.selectList();
    list.chop(1);
    return list;
  }

  QString Head() {
    return QStringLiteral("select ") + SelectList() + QStringLiteral(" from ") + TableAndAlias(0);
  }

  static QString WhereText(QString conditions) {
    if (conditions.isEmpty()) return conditions;
    conditions.chop(5);
    return QStringLiteral("where ") + conditions;
  }

  // Forms 1 and 2: FROM list, conditions in WHERE. Form 1 marks outer joins
  // with "(+)" in WHERE, form 2 with OUTER in the FROM list.
  QString TableList(bool plusForm) {
    in_.collectColumns(0);
    QString separator = QStringLiteral(",");
    if (!plusForm) separator = in_.outerJoin ? QStringLiteral(", OUTER ") : QStringLiteral(", ");
    const QString conditionEnd =
        plusForm && in_.outerJoin ? QStringLiteral("(+) and ") : QStringLiteral(" and ");
    QString tail;
    Walk([&](int i) { tail += separator + TableAndAlias(i); });
    QString conditions;
    for (int i = 1; i < Tree().Count(); ++i) {
      if (!Joins(i)) continue;
      for (const TMasterLinkNode* l = Links(i); l; l = l->Next)
        conditions += Condition(i, l) + conditionEnd;
    }
    return Head() + tail + QLatin1Char(' ') + WhereText(conditions);
  }

  // Form 3: table list, inner joins only.
  QString PlainTableList() {
    in_.collectColumns(0);
    QString tail;
    QString conditions;
    Walk([&](int i) {
      tail += QLatin1Char(',') + TableAndAlias(i);
      for (const TMasterLinkNode* l = Links(i); l; l = l->Next)
        conditions += Condition(i, l) + QStringLiteral(" and ");
    });
    return Head() + tail + QLatin1Char(' ') + WhereText(conditions);
  }

  QString Conditions(int i, const QString& separator) {
    QString text;
    for (const TMasterLinkNode* l = Links(i); l; l = l->Next) text += Condition(i, l) + separator;
    text.chop(separator.size());
    return text;
  }

  // Form 4: joins in the FROM clause.
  QString JoinsInFrom() {
    in_.collectColumns(0);
    QString joins;
    Walk([&](int i) {
      joins += (in_.outerJoin ? QStringLiteral(" left join ") : QStringLiteral(" join ")) +
               TableAndAlias(i) + QStringLiteral(" on ") + Conditions(i, QStringLiteral(" and "));
    });
    return Head() + joins;
  }

  // Form 5: each master wraps the joins so far, standing on their left.
  QString NestedJoins() {
    in_.collectColumns(0);
    QString text = TableAndAlias(0);
    Walk([&](int i) {
      text = QLatin1Char('(') + TableAndAlias(i) +
             (in_.outerJoin ? QStringLiteral(" right join ") : QStringLiteral(" inner join ")) +
             text + QStringLiteral(" on ") + Conditions(i, QStringLiteral(" and on ")) +
             QLatin1Char(')');
    });
    return QStringLiteral("select ") + SelectList() + QStringLiteral(" from ") + text;
  }

  const TJoinInput& in_;
};

}  // namespace

QString ComposeJoins(const TJoinInput& input) { return TJoinWriter(input).Compose(); }

}  // namespace strandix
