#include "components/compose/Dialects.h"

#include <iterator>

#include "components/structure/DBStruct.h"
#include "platform/engine/Drivers.h"

namespace strandix {

namespace {

using F = TJoinForm;
using N = TNameQuote;
using Q = TQualifyRule;
using D = TDateLiteralForm;

// MYSQL reads a backslash in a string literal as an escape unless the session
// says otherwise, so its literals double backslashes as well as quotes; in
// everything else it is the last row. The last row (PostgreSQL, MariaDB and
// any other driver) writes dates in ISO form, the one form every such engine
// reads the same way: a date typed as 07/03/1999 in a day-first locale would
// otherwise reach PostgreSQL as 3 July.
// Names: double quotes are the standard's identifier quote (Sybase reads
// them so with its quoted-identifier setting on). MariaDB reads them as
// string literals unless the session says otherwise, as MS SQL Server does
// with its quoted-identifier setting off and MS Access always does: those
// take the quote their server always reads as an identifier quote.
constexpr TDialectRow kRows[] = {
    // name        join form              quote            qualify              outer  keys
    // dates       backsl legacy
    {"STANDARD", F::JoinsInFrom, N::DoubleQuotes, Q::QuotedTableField, true, false, D::Iso, false,
     0, nullptr},
    {"ORACLE", F::TableListPlusMarks, N::DoubleQuotes, Q::QuotedField, true, false, D::AsTyped,
     false, 0, nullptr},
    {"INFORMIX", F::TableListOuter, N::DoubleQuotes, Q::QuotedField, true, false, D::AsTyped, false,
     0, nullptr},
    {"SYBASE", F::TableListInnerOnly, N::DoubleQuotes, Q::QuotedField, false, false, D::AsTyped,
     false, 0, nullptr},
    {"MSSQL", F::JoinsInFrom, N::Brackets, Q::QuotedField, true, false, D::AsTyped, false, 65,
     "SYBASE"},
    {"DB2", F::JoinsInFrom, N::DoubleQuotes, Q::QuotedField, true, false, D::AsTyped, false, 0,
     nullptr},
    {"MSACCESS", F::NestedJoins, N::Brackets, Q::QuotedField, true, true, D::AsTyped, false, 0,
     nullptr},
    {"INTRBASE", F::JoinsInFrom, N::DoubleQuotes, Q::QuotedField, true, false, D::MonthDayYear,
     false, 0, nullptr},
    {"MYSQL", F::JoinsInFrom, N::Backquotes, Q::QuotedField, true, false, D::Iso, true, 0, nullptr},
    {nullptr, F::JoinsInFrom, N::DoubleQuotes, Q::QuotedField, true, false, D::Iso, false, 0,
     nullptr},
};

}  // namespace

const TDialectRow& DialectRowOf(const QString& dialect) {
  for (const TDialectRow& row : kRows) {
    if (row.name == nullptr || dialect == QLatin1String(row.name)) return row;
  }
  return kRows[std::size(kRows) - 1];
}

TDialect::TDialect(const QString& name, int serverVersion, QChar reportedQuote)
    : name_(name), serverVersion_(serverVersion), row_(&DialectRowOf(name)) {
  // Only a quote that cannot be read as part of a plain name.
  const bool usable = reportedQuote == u'"' || reportedQuote == u'`' || reportedQuote == u'[';
  if (row_->name == nullptr && usable) quote_ = reportedQuote;
}

TDialect DialectOf(const TDBStruct& dbs) {
  const TDriverInfo* driver = dbs.Driver();
  return TDialect(dbs.Dialect(), dbs.ServerVersion(), driver ? driver->identifierQuote : QChar());
}

const TDialectRow& TDialect::EffectiveRow() const {
  if (row_->legacyRowName != nullptr && serverVersion_ < row_->legacyBelowVersion) {
    return DialectRowOf(QLatin1String(row_->legacyRowName));
  }
  return *row_;
}

TJoinForm TDialect::JoinForm() const { return EffectiveRow().joinForm; }

bool TDialect::HasOuterJoins() const { return EffectiveRow().hasOuterJoins; }

QString TDialect::QuoteName(const QString& name) const {
  QChar open = u'"', close = u'"';
  if (row_->nameQuote == TNameQuote::Backquotes) open = close = u'`';
  if (row_->nameQuote == TNameQuote::Brackets) open = u'[', close = u']';
  if (!quote_.isNull()) open = close = quote_;
  if (quote_ == u'[') close = u']';
  // The closing quote inside a name is doubled, so that a name read from a
  // database file someone else made cannot end the identifier and go on as SQL.
  QString quoted;
  quoted.reserve(name.size() + 2);
  quoted += open;
  for (const QChar c : name) {
    if (c == close) quoted += close;
    quoted += c;
  }
  quoted += close;
  return quoted;
}

QString TDialect::QuoteTableName(const QString& schema, const QString& ownName) const {
  if (schema.isEmpty()) return QuoteName(ownName);
  return QuoteName(schema) + u'.' + QuoteName(ownName);
}

QString TDialect::QuoteTableName(const TDepTableNode* table) const {
  return QuoteTableName(table->Schema, OwnTableName(table));
}

QString TDialect::QuoteColumn(const QString& alias, const QString& field) const {
  return alias + u'.' + QuoteName(field);
}

QString TDialect::QuoteColumnKey(const QString& key) const {
  const qsizetype stop = key.indexOf(u'.');
  if (stop < 0) return QuoteName(key);
  return QuoteColumn(key.left(stop), key.mid(stop + 1));
}

QString TDialect::QualifyColumn(const TDepTableNode* table, const QString& field) const {
  if (row_->qualifyRule == TQualifyRule::QuotedField) return QuoteName(field);
  return QuoteTableName(table) + u'.' + QuoteName(field);
}

}  // namespace strandix
