// What differs between database servers in the SQL a view writes: the join
// form, how names are written, outer-join support, and how dates become
// literals. The rows are data; a dialect name that matches no row exactly
// (case-sensitive) takes the last row.
#pragma once

#include <QString>

namespace strandix {

// The five ways a view joins its checked master tables.
enum class TJoinForm {
  TableListPlusMarks,  // table list, conditions in WHERE with "(+)" for outer joins
  TableListOuter,      // table list with OUTER before master tables, conditions in WHERE
  TableListInnerOnly,  // plain table list, unquoted conditions in WHERE, inner joins only
  JoinsInFrom,         // "join"/"left join" ... "on" in the FROM clause
  NestedJoins,         // nested "inner join"/"right join" with the master on the left
};

// How a column qualified with its table name is written.
enum class TQualifyRule {
  Unchanged,         // the field as it stands
  QuotedField,       // the field between double quotes, no table name
  QuotedTableField,  // "TABLE"."FIELD"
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
  bool quotesTableNames;
  bool quotesColumns;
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
// (65 for 6.5, 0 where the structure component keeps none).
class TDialect {
 public:
  explicit TDialect(const QString& name = QString(), int serverVersion = 0);

  const QString& Name() const { return name_; }
  int ServerVersion() const { return serverVersion_; }
  // The row whose rules apply to names and literals.
  const TDialectRow& Row() const { return *row_; }

  // Join form and outer joins follow the legacy row for old servers.
  TJoinForm JoinForm() const;
  bool HasOuterJoins() const;
  bool RootColumnsCarryKeys() const { return row_->rootColumnsCarryKeys; }
  bool QuotesTableNames() const { return row_->quotesTableNames; }
  TDateLiteralForm DateForm() const { return row_->dateForm; }
  bool BackslashEscapes() const { return row_->backslashEscapes; }

  // Names come from the database catalogue; no character is escaped and a
  // name is split only at its first full stop.
  QString QuoteTableName(const QString& name) const;
  QString QuoteColumn(const QString& reference) const;
  QString QualifyColumn(const QString& tableName, const QString& field) const;

 private:
  const TDialectRow& EffectiveRow() const;

  QString name_;
  int serverVersion_ = 0;
  const TDialectRow* row_ = nullptr;
};

}  // namespace strandix
