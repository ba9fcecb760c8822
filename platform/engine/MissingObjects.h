// Recognising, in what a server said about a failed statement, that a table
// or column the statement names does not exist (any more).
#pragma once

#include <QString>

namespace strandix {

// True for the engines' own words for an unknown table or column: SQLite
// "no such table/column", PostgreSQL "relation/column ... does not exist",
// MariaDB "Table ... doesn't exist" and "Unknown column", Firebird "Table
// unknown" and "Column unknown" (SQL error codes -204 and -206). Servers that
// answer in another language are not recognised.
bool NamesAMissingTableOrColumn(const QString& serverText);

}  // namespace strandix
