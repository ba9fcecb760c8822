// What differs between database servers in the SQL a view writes: the join
// form, how names are written, outer-join support, and how dates become
// literals. The rows are data; a dialect name that matches no row exactly
// (case-sensitive) takes the last row.
#pragma once

#include <QString>

#include "components/model/StructureRecords.h"

namespace strandix {

class TDBStruct;

// The five ways a view joins its checked master tables.
enum class TJoinForm {
  TableListPlusMarks,  // table list, conditions in WHERE with "(+)" for outer joins
  TableListOuter,      // table list with OUTER before master tables, conditions in WHERE
  TableListInnerOnly,  // plain table list, unquoted conditions in WHERE, inner joins only
  JoinsInFrom,         // "join"/"left join" ... "on" in the FROM clause
  NestedJoins,         // nested "inner join"/"right join" with the master on the left
};

// The identifier quote of a dialect's server. Every name part a view
// writes (schema, table, column) stands between them, the closing quote
// doubled inside the name.
enum class TNameQuote {
  DoubleQuotes,  // "name"
  Backquotes,    // `name`
  Brackets,      // [name]
};

// How a column qualified with its table name is written.
enum class TQualifyRule {
  QuotedField,       // the quoted field, no table name
  QuotedTableField,  // the quoted table, a full stop, the quoted field
};

// How a date or timestamp value becomes a literal.
enum class TDateLiteralForm {
  AsTyped,       // the text between single quotes
  MonthDayYear,  // 'm/d/yyyy' read from the locale's order (text kept in a m-d-y locale)
  Iso,           // 'yyyy-mm-dd' or 'yyyy-mm-dd hh:mm:ss'
};

struct TDialectRow {
  const char* name;  // nullptr on the last row: any other name
  TJoinForm joinForm;
  TNameQuote nameQuote;
  TQualifyRule qualifyRule;
  bool hasOuterJoins;         // false: OuterJoin has no effect, joins are inner
  bool rootColumnsCarryKeys;  // root columns are written "key as key"
  TDateLiteralForm dateForm;
  bool backslashEscapes;  // the server reads a backslash inside a string literal as an escape
  // Servers below this version number behave as the row named legacyRowName.
  int legacyBelowVersion;
  const char* legacyRowName;
};

// The row of a dialect name, without regard to server version.
const TDialectRow& DialectRowOf(const QString& dialect);

// A connected database's dialect: its name and the server version number
// (65 for 6.5, 0 where the structure component keeps none). A server that
// no row names (the last row) may have reported its identifier quote,
// which then quotes names; a null quote keeps the row's.
class TDialect {
 public:
  explicit TDialect(const QString& name = QString(), int serverVersion = 0,
                    QChar reportedQuote = QChar());

  const QString& Name() const { return name_; }
  int ServerVersion() const { return serverVersion_; }
  // The row whose rules apply to names and literals.
  const TDialectRow& Row() const { return *row_; }

  // Join form and outer joins follow the legacy row for old servers.
  TJoinForm JoinForm() const;
  bool HasOuterJoins() const;
  bool RootColumnsCarryKeys() const { return row_->rootColumnsCarryKeys; }
  TDateLiteralForm DateForm() const { return row_->dateForm; }
  bool BackslashEscapes() const { return row_->backslashEscapes; }

  // Names come from the database catalogue, which someone else may have
  // written: each part is quoted whole, whatever it holds (blanks, quotes,
  // full stops, semicolons), so that no name can change the statement.
  // One name part: a schema, a table's own name, a field, a column alias.
  QString QuoteName(const QString& name) const;
  // A table: its schema part, when it has one, and its own name, each
  // quoted; the full stop between them stays outside the quotes.
  QString QuoteTableName(const QString& schema, const QString& ownName) const;
  QString QuoteTableName(const TDepTableNode* table) const;
  // A column of a table of the SELECT: the view's own alias ("t2", "ti1")
  // as it stands, a full stop, the quoted field.
  QString QuoteColumn(const QString& alias, const QString& field) const;
  // A column key "t2.FIELD": the alias is the text before the first full
  // stop, the field everything after it (full stops included).
  QString QuoteColumnKey(const QString& key) const;
  // A field of a statement that names the table itself instead of an alias.
  QString QualifyColumn(const TDepTableNode* table, const QString& field) const;

 private:
  const TDialectRow& EffectiveRow() const;

  QString name_;
  int serverVersion_ = 0;
  const TDialectRow* row_ = nullptr;
  QChar quote_;  // the reported identifier quote of a server of the last row
};

// The dialect of a structure component's database as its connection found it.
TDialect DialectOf(const TDBStruct& dbs);

}  // namespace strandix
