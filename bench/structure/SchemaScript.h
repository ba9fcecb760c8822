// The generated benchmark schema as one SQL script run in one transaction.
#pragma once

#include <QString>

namespace strandix::bench {

enum class TBenchEngine { SQLite, PostgreSQL };

constexpr int kPostgresBatch = 500;

// N tables T00001..: an integer key, a name, 17 columns of mixed types, a
// reference to the previous table and, on every other table, one to the
// table at half its number. The database is expected empty.
QString SchemaScript(TBenchEngine engine, int tables);

}  // namespace strandix::bench
