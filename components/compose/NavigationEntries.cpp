/*
 * Lists, as menu entries, every foreign key in the structure that references one table. With
 * Extended on, it goes on from each detail table to the tables that reference it in turn.
 * NavigationEntries starts a TEntryLister at level 1. Add finds the references to a table, and
 * AddEntry builds each entry and then calls Add again, so each entry is followed at once by the
 * entries of its own chain. Each entry is looked up through KeptNavigationTree among the trees
 * stored on the first reference of its chain, which sets its caption and visibility.
 */
#include "components/compose/NavigationEntries.h"

#include "components/compose/NodeKeys.h"
#include "components/model/TextHelpers.h"
#include "components/structure/DBStruct.h"

namespace strandix {

namespace {

class TEntryLister {
 public:
  TEntryLister(const TDBStruct& dbStruct, const TNavigationSettings& settings)
      : dbStruct_(dbStruct), settings_(settings) {}

  // The detail tables of table at level, appended to entries_. The repeat
  // count and the identities met are the caller's as they stood at the
  // call: a chain that comes back to a reference it followed counts one
  // more repetition, and stops at MaxPassInDepth.
  void Add(const TDepTableNode* table, int level, quint8 repeats, QString met,
           TMasterTableNode* first, const QString& pathPrefix, const QString& wherePrefix,
           const QString& fromPrefix) {
    for (const TDepTableNode* detail = dbStruct_.Tables(); detail; detail = detail->Next)
      for (TMasterTableNode* m = detail->MasterTables; m; m = m->Next) {
        if (!SameTextAscii(m->TableName, table->TableName)) continue;
        const QString id = MasterEntryId(m);
        // met holds the identities followed so far, as ";5;7". Both met and repeats change in
        // place, so later references in this loop see what earlier ones added. With MaxPassInDepth
        // 2, a chain that meets reference 5 again at level 2 has repeats 1 and goes on. Meeting it
        // at level 3 brings repeats to 2, and Add returns, skipping the rest of this table's
        // references.
        if (met.split(QLatin1Char(';')).contains(id))
          ++repeats;
        else
          met += QLatin1Char(';') + id;
        if (repeats == settings_.MaxPassInDepth) return;
        AddEntry(table, detail, m, level, repeats, met, first, pathPrefix, wherePrefix, fromPrefix);
      }
  }

  QList<TMenuSQL> entries;

 private:
  void AddEntry(const TDepTableNode* table, const TDepTableNode* detail, TMasterTableNode* m,
                int level, quint8 repeats, const QString& met, TMasterTableNode* first,
                const QString& pathPrefix, const QString& wherePrefix, const QString& fromPrefix) {
    TMenuSQL e;
    e.Reference = m;
    e.DetailTable = detail->TableName;
    e.Level = level;
    QStringList linkFields;
    for (const TMasterLinkNode* l = m->Links; l; l = l->Next) linkFields << l->DepField.toLower();
    e.EntryText = UpperAscii(detail->TableName) + QStringLiteral(" (") +
                  linkFields.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString id = MasterEntryId(m);
    if (level == 1) {
      first = m;
      e.PathText = id + QLatin1Char(';');
    } else {
      const TDialect& d = settings_.Dialect;
      // Below level 1, table is the detail of the previous step and takes alias ti(level-1), while
      // the new detail takes ti(level). At level 3 the join reads ti2.MAST=ti3.DEP and is appended
      // to the joins of the earlier levels.
      const QString outer = QStringLiteral("ti%1").arg(level - 1);
      const QString inner = QStringLiteral("ti%1").arg(level);
      e.PathText = pathPrefix + id + QLatin1Char(';');
      e.FromText = fromPrefix + d.QuoteTableName(table) + QLatin1Char(' ') + outer;
      QStringList joins;
      for (const TMasterLinkNode* l = m->Links; l; l = l->Next)
        joins << d.QuoteColumn(outer, l->MastField) + QLatin1Char('=') +
                     d.QuoteColumn(inner, l->DepField);
      e.WhereText = wherePrefix + joins.join(QStringLiteral(" and "));
    }
    e.FirstReference = first;
    // The pattern keeps both the "=" and the ".". At level 2 it turns "=ti2." into "=t1.", and the
    // trailing dot stops it from matching "=ti21.".
    const QString rootJoin = QStringLiteral("=ti%1.").arg(level);
    QString keptWhere = e.WhereText;
    keptWhere.replace(rootJoin, QStringLiteral("=t1."));
    const TListTVNode* kept = KeptNavigationTree(first, e.FromText, keptWhere, e.DetailTable);
    const TTVNode* keptRoot = kept ? kept->Tree : nullptr;
    e.Caption = keptRoot && settings_.Extended && keptRoot->name != keptRoot->InternalName
                    ? keptRoot->name
                    : e.EntryText;
    if (keptRoot && !settings_.ShowAllTables) e.Visible = keptRoot->StateIndex == nsTableShown;
    // The entry is finished by index, because the recursive Add appends to entries. The prefixes
    // passed down keep e's tiN aliases, while the stored entry ends up with the t1 form.
    const qsizetype at = entries.size();
    entries.append(e);
    // The prefixes are empty at level 1, because a level-1 entry has no FROM or WHERE of its own.
    if (settings_.Extended)
      Add(detail, level + 1, repeats, met, first, e.PathText,
          level > 1 ? e.WhereText + QStringLiteral(" and ") : QString(),
          level > 1 ? e.FromText + QStringLiteral(", ") : QString());
    // The table the entry reaches is the root t1 of the view after the step.
    entries[at].WhereText = keptWhere;
  }

  const TDBStruct& dbStruct_;
  const TNavigationSettings& settings_;
};

}  // namespace

QList<TMenuSQL> NavigationEntries(const TDBStruct& dbStruct, const QString& tableName,
                                  const TNavigationSettings& settings) {
  TEntryLister lister(dbStruct, settings);
  lister.Add(dbStruct.FindTable(tableName), 1, 0, QString(), nullptr, QString(), QString(),
             QString());
  return lister.entries;
}

TListTVNode* KeptNavigationTree(const TMasterTableNode* firstReference, const QString& fromText,
                                const QString& whereText, const QString& detailTable) {
  if (!firstReference) return nullptr;
  // FromSt and WhereSt must match exactly, including case; only the table name ignores ASCII case.
  // The first matching tree wins.
  for (TListTVNode* l = firstReference->TreeList; l; l = l->Next)
    if (l->FromSt == fromText && l->WhereSt == whereText &&
        SameTextAscii(l->TableName, detailTable))
      return l;
  return nullptr;
}

}  // namespace strandix
