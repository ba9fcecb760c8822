// SQLite's catalogue reader puts the tables in the order SQLite sorts their
// names (their bytes: upper case before lower, plain letters before
// accented ones) and each table's fields in column order, whatever order the
// tables were made in and however their columns came to be. A database kept
// in UTF-16 sorts the bytes of that form: the order differs there.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

QStringList Column(QSqlDatabase& db, const QString& sql, const QString& bound = {}) {
  QSqlQuery q(db);
  q.prepare(sql);
  if (!bound.isNull()) q.addBindValue(bound);
  EXPECT_TRUE(q.exec()) << sql.toStdString();
  QStringList values;
  while (q.next()) values << q.value(0).toString();
  return values;
}

class SqliteCatalogue : public ::testing::TestWithParam<const char*> {};

TEST_P(SqliteCatalogue, TablesInSqliteNameOrderFieldsInColumnOrder) {
  STRANDIX_OPEN_ENGINE(Engine::SQLite, db);
  const QString encoding = QString::fromLatin1(GetParam());
  ExecAll(*db, {QStringLiteral("PRAGMA encoding = '%1'").arg(encoding)});
  // Made in an order far from the names' order, with names that need
  // quoting, accented twins SQLite keeps apart, a table without rowid
  // whose key runs against its column order, a view, a dropped table and
  // columns added and dropped afterwards.
  ExecAll(*db, {
                   "CREATE TABLE \"zeta\" (z1 INTEGER PRIMARY KEY, z2 TEXT)",
                   "CREATE TABLE \"\xC3\xA4_lower\" (a1 TEXT)",
                   "CREATE TABLE \"gone\" (g1 TEXT)",
                   "CREATE TABLE \"Zed\" (y1 TEXT, y2 TEXT, y3 TEXT)",
                   "CREATE TABLE \"\xC3\x84_upper\" (a2 TEXT)",
                   "CREATE TABLE \"b \"\"q'\" (q1 TEXT)",
                   "CREATE TABLE \"a.dot\" (d1 TEXT)",
                   "CREATE TABLE \"_under\" (u1 TEXT)",
                   "CREATE TABLE \"norowid\" (n1 TEXT, n2 TEXT NOT NULL, n3 TEXT, "
                   "PRIMARY KEY (n3, n1)) WITHOUT ROWID",
                   "CREATE VIEW \"a_view\" AS SELECT z2 FROM \"zeta\"",
                   "DROP TABLE \"gone\"",
                   "ALTER TABLE \"Zed\" ADD COLUMN y4 INTEGER REFERENCES \"zeta\"",
                   "ALTER TABLE \"Zed\" DROP COLUMN y2",
               });
  QSqlDatabase& c = db->Connection();
  ASSERT_EQ(Column(c, "PRAGMA encoding"), QStringList{encoding}) << "set before the first table";
  // Emoji and a character past the surrogates' block: in UTF-16 one sorts
  // below the other, in UTF-8 above.
  ExecAll(*db, {"CREATE TABLE \"\xEF\xBD\x81_wide\" (w1 TEXT)",
                "CREATE TABLE \"\xF0\x9F\x98\x80_emoji\" (e1 TEXT)"});
  const QStringList sqliteOrder =
      Column(c,
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
             "ESCAPE '\\' ORDER BY name");
  if (encoding == "UTF-8")
    ASSERT_EQ(sqliteOrder,
              (QStringList{"Zed", "_under", "a.dot", "b \"q'", "norowid", "zeta",
                           QString::fromUtf8("\xC3\x84_upper"), QString::fromUtf8("\xC3\xA4_lower"),
                           QString::fromUtf8("\xEF\xBD\x81_wide"),
                           QString::fromUtf8("\xF0\x9F\x98\x80_emoji")}));
  else
    ASSERT_EQ(sqliteOrder.size(), 10);

  const QList<TCatalogueTable> tables = db->Catalogue().readAll(c);
  QStringList names;
  for (const TCatalogueTable& t : tables) names << t.name;
  EXPECT_EQ(names, sqliteOrder);
  EXPECT_EQ(db->Catalogue().tableNames(c), sqliteOrder);

  for (const TCatalogueTable& t : tables) {
    SCOPED_TRACE(t.name.toStdString());
    QStringList fields;
    for (const TCatalogueField& f : t.fields) fields << f.name;
    EXPECT_EQ(fields, Column(c, "SELECT name FROM pragma_table_info(?) ORDER BY cid", t.name));
  }
  const auto named = [&](const QString& name) {
    for (const TCatalogueTable& t : tables)
      if (t.name == name) return t;
    return TCatalogueTable{};
  };
  EXPECT_EQ(named("norowid").keyFields, (QStringList{"n3", "n1"})) << "key order";
  EXPECT_TRUE(named("norowid").fields.value(1).required);
  const TCatalogueTable zed = named("Zed");
  ASSERT_EQ(zed.foreignKeys.size(), 1);
  EXPECT_EQ(zed.foreignKeys[0].masterTable, "zeta");
  EXPECT_EQ(zed.foreignKeys[0].fieldPairs, (QList<QPair<QString, QString>>{{"y4", "z1"}}));
}

INSTANTIATE_TEST_SUITE_P(Encodings, SqliteCatalogue,
                         ::testing::Values("UTF-8", "UTF-16le", "UTF-16be"), [](const auto& info) {
                           return QString::fromLatin1(info.param).remove('-').toStdString();
                         });

}  // namespace
}  // namespace strandix::testing
