// The data of the join benchmarks: SALE with its customer, representative
// and product (22 columns, nulls included) on SQLite or PostgreSQL, the
// engine's own client timed on a statement, peak memory, and a screen of
// rows read as the grid reads it.
#pragma once

#include <QString>

class QSqlDatabase;

namespace strandix {
class TDataSet;
class TDataSetModel;
class TDBStruct;
class TStrandix;
}  // namespace strandix

namespace strandix::bench {

constexpr int kScreen = 40;  // rows a grid shows at once

long StatusKb(const char* key);
QString Mb(long kb);
QString Ms(qint64 ns);
QString Env(const char* name);

// Makes SALE of rows rows and its masters, unless it has that size already.
// Runs a statement of the bench's own set-up; a failure ends the bench.
void Exec(QSqlDatabase& db, const QString& sql);
// The first column of the first row, or -1.
qint64 Scalar(QSqlDatabase& db, const QString& sql);
void EnsureData(QSqlDatabase& db, bool sqlite, int rows);
// Connects dbs to the benchmark's database of engine ("sqlite" or
// "postgresql") with SALE of rows rows, its structure read; false (and a
// line saying why) when the engine is not configured. file: the SQLite file.
bool ConnectJoinData(TDBStruct& dbs, const QString& engine, int rows, QString& file);
// Sets view on SALE of dbs.
void ChooseSale(TStrandix& view, TDBStruct& dbs);
// The engine's own client reading the whole result into /dev/null; the
// wall time of the client process, its start included.
QString ClientTime(bool sqlite, const QString& file, const QString& sql);
// As ClientTime, in nanoseconds; -1 (and failure says why) when the client
// failed.
qint64 ClientNs(bool sqlite, const QString& file, const QString& sql, QString* failure = nullptr);
// A screen of rows from first, as the grid asks for it.
void ReadScreen(TDataSet& rows, TDataSetModel& model, int first);

}  // namespace strandix::bench
