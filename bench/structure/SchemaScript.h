// The generated benchmark schema as one SQL script run in one transaction.
#pragma once

#include <QString>

namespace strandix::bench {

enum class TBenchEngine { SQLite, PostgreSQL };

constexpr int kPostgresBatch = 500;

// Marks a PostgreSQL table as made by the bench: only tables carrying it are
// ever dropped.
inline const QString kBenchTableComment = QStringLiteral("made by strandix_structure_bench");

// N tables T00001..: an integer key, a name, 17 columns of mixed types, a
// reference to the previous table and, on every other table, one to the
// table at half its number. On PostgreSQL the tables go into the schema
// named (created when missing) and carry kBenchTableComment. The database or
// schema is expected to hold none of these names.
QString SchemaScript(TBenchEngine engine, int tables, const QString& schema = QString());

}  // namespace strandix::bench
