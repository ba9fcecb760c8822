// The column bookkeeping and query texts of a view, and the settings that
// composition reads. A view holds one state; the command-line tool holds
// one of its own and composes it through the same ComposeViewSQL.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "components/compose/Dialects.h"
#include "components/compose/SortList.h"

class QTreeWidgetItem;

namespace strandix {

// The label of one select-list column and the tree item it came from
// (nullptr when the tree was read from node records).
struct TColumnLabel {
  QString text;
  QTreeWidgetItem* item = nullptr;
};

struct TCompositionState {
  QString QueryText;    // the SELECT without ORDER BY
  QString OrderByText;  // empty or "order by ..."
  // The terms of OrderByText as written there, first first; a " DESC" of
  // OrderByText belongs to the last.
  QStringList OrderTerms;
  // Characters of QueryText before its " from ": "select" and the list.
  qsizetype SelectHeadLength = 0;
  QStringList ColumnKeys;
  QList<TColumnLabel> ColumnLabels;
  QStringList HiddenColumns;
  QStringList ForeignKeyColumns;
  QStringList UncheckedAliases;
  TSortList SortList;
  QStringList KeyFields;
  bool HasPrimaryKey = false;

  // Navigation context; NavigationSource not empty means the view shows
  // rows reached through a navigation.
  QString NavigationSource;
  QString OriginFilter;
  QString NavigationFrom;
  QString NavigationWhere;
  QString NavigationPath;
  // A condition added to the next composition only, and the values of its
  // ? markers in order: what a person types is bound, never spliced.
  QString ExtraCondition;
  QVariantList ExtraBindings;
  // The values of the ? markers of QueryText (and of CountText), in order.
  QVariantList QueryBindings;
  // Alias number of a lookup view's root minus 1; 0 for ordinary views.
  quint16 AliasOffset = 0;

  bool InNavigation() const { return !NavigationSource.isEmpty(); }
  // The text sent to the server: a blank always follows QueryText.
  QString SentText() const { return QueryText + QLatin1Char(' ') + OrderByText; }
  // The rows of QueryText counted: its FROM and WHERE under count(*); empty
  // when there is no query.
  QString CountText() const {
    if (QueryText.isEmpty() || SelectHeadLength <= 0) return QString();
    const QString rest = QueryText.mid(SelectHeadLength);
    if (!rest.startsWith(QLatin1String(" from "))) return QString();
    return QStringLiteral("select count(*)") + rest;
  }
};

// The options of a view that its composition reads.
struct TComposeOptions {
  bool OuterJoin = true;
  bool PreFiltered = false;
  bool ShowPrimaryKeyFields = true;
  bool ShowForeignKeyFields = true;
  // The prefilter step: the confirmed expression, empty for none.
  std::function<QString()> Prefilter;
};

// Everything one composition reads besides the tree: the options, the
// dialect the SQL is written in and the view's table.
struct TComposeSettings : TComposeOptions {
  TDialect Dialect;
  QString TableName;
  // The record of TableName when the caller has it; else the composer
  // finds it once.
  TDepTableNode* Table = nullptr;
};

}  // namespace strandix
