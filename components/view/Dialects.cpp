#include "components/view/Dialects.h"

#include <iterator>

namespace strandix {

namespace {

using F = TJoinForm;
using Q = TQualifyRule;
using D = TDateLiteralForm;

// MYSQL reads a backslash in a string literal as an escape unless the session
// says otherwise, so its literals double backslashes as well as quotes; in
// everything else it is the last row. The last row (PostgreSQL, MariaDB and
// any other driver) writes dates in ISO form, the one form every such engine
// reads the same way: a date typed as 07/03/1999 in a day-first locale would
// otherwise reach PostgreSQL as 3 July.
constexpr TDialectRow kRows[] = {
    // name        join form              tables cols   qualify              outer  keys   dates
    // backsl legacy
    {"STANDARD", F::JoinsInFrom, true, true, Q::QuotedTableField, true, false, D::Iso, false, 0,
     nullptr},
    {"ORACLE", F::TableListPlusMarks, true, true, Q::QuotedField, true, false, D::AsTyped, false, 0,
     nullptr},
    {"INFORMIX", F::TableListOuter, true, false, Q::Unchanged, true, false, D::AsTyped, false, 0,
     nullptr},
    {"SYBASE", F::TableListInnerOnly, false, false, Q::Unchanged, false, false, D::AsTyped, false,
     0, nullptr},
    {"MSSQL", F::JoinsInFrom, false, false, Q::Unchanged, true, false, D::AsTyped, false, 65,
     "SYBASE"},
    {"DB2", F::JoinsInFrom, false, false, Q::Unchanged, true, false, D::AsTyped, false, 0, nullptr},
    {"MSACCESS", F::NestedJoins, false, false, Q::Unchanged, true, true, D::AsTyped, false, 0,
     nullptr},
    {"INTRBASE", F::JoinsInFrom, false, false, Q::Unchanged, true, false, D::MonthDayYear, false, 0,
     nullptr},
    {"MYSQL", F::JoinsInFrom, false, false, Q::Unchanged, true, false, D::Iso, true, 0, nullptr},
    {nullptr, F::JoinsInFrom, false, false, Q::Unchanged, true, false, D::Iso, false, 0, nullptr},
};

const QChar kQuote = u'"';

// A double quote inside a name is doubled, so that a name read from a
// database file someone else made cannot end the identifier and go on as SQL.
QString Quoted(const QString& text) {
  QString inner = text;
  inner.replace(kQuote, QStringLiteral("\"\""));
  return kQuote + inner + kQuote;
}

// Text up to and including the first full stop, the rest between double quotes.
QString QuoteAfterFirstStop(const QString& text, qsizetype stop) {
  return text.left(stop + 1) + Quoted(text.mid(stop + 1));
}

}  // namespace

const TDialectRow& DialectRowOf(const QString& dialect) {
  for (const TDialectRow& row : kRows) {
    if (row.name == nullptr || dialect == QLatin1String(row.name)) return row;
  }
  return kRows[std::size(kRows) - 1];
}

TDialect::TDialect(const QString& name, int serverVersion)
    : name_(name), serverVersion_(serverVersion), row_(&DialectRowOf(name)) {}

const TDialectRow& TDialect::EffectiveRow() const {
  if (row_->legacyRowName != nullptr && serverVersion_ < row_->legacyBelowVersion) {
    return DialectRowOf(QLatin1String(row_->legacyRowName));
  }
  return *row_;
}

TJoinForm TDialect::JoinForm() const { return EffectiveRow().joinForm; }

bool TDialect::HasOuterJoins() const { return EffectiveRow().hasOuterJoins; }

QString TDialect::QuoteTableName(const QString& name) const {
  if (!row_->quotesTableNames) return name;
  const qsizetype stop = name.indexOf(u'.');
  return stop < 0 ? Quoted(name) : QuoteAfterFirstStop(name, stop);
}

QString TDialect::QuoteColumn(const QString& reference) const {
  if (!row_->quotesColumns) return reference;
  const qsizetype stop = reference.indexOf(u'.');
  return stop < 0 ? Quoted(reference) : QuoteAfterFirstStop(reference, stop);
}

QString TDialect::QualifyColumn(const QString& tableName, const QString& field) const {
  if (row_->qualifyRule == TQualifyRule::Unchanged) return field;
  const qsizetype stop = field.indexOf(u'.');
  if (stop >= 0) return QuoteAfterFirstStop(field, stop);
  if (row_->qualifyRule == TQualifyRule::QuotedField) return Quoted(field);
  return Quoted(tableName) + u'.' + Quoted(field);
}

}  // namespace strandix
