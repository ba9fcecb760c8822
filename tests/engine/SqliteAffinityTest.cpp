// SQLite keeps any text as a column's declared type; the field type follows
// SQLite's own affinity rules (the first of INT; CHAR, CLOB, TEXT; BLOB or
// none; REAL, FLOA, DOUB; else NUMERIC), then the type's name within them.
#include <gtest/gtest.h>

#include "platform/engine/catalogue/FieldTypes.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

struct TDeclaredCase {
  const char* declared;
  int code;
  int width;
};

const TDeclaredCase kDeclaredTypes[] = {
    // INTEGER affinity: INT anywhere, even where the name means otherwise.
    {"INTEGER", ftInteger, 11},
    {"MEDIUMINT", ftInteger, 11},
    {"TINYINT", ftSmallint, 6},
    {"BIGINT", ftLargeint, 20},
    {"UNSIGNED BIG INT", ftLargeint, 20},
    {"INT8", ftLargeint, 20},
    {"FLOATING POINT", ftInteger, 11},
    // TEXT affinity: the ordinary string type shows in the cell; document
    // text kept in a large object is a memo.
    {"TEXT", ftString, kUnboundedTextWidth},
    {"VARCHAR(40)", ftString, 40},
    {"NATIVE CHARACTER(70)", ftString, 70},
    {"CHARACTER VARYING", ftString, kUnboundedTextWidth},
    {"TINYTEXT", ftString, kUnboundedTextWidth},
    {"BLOB SUB_TYPE TEXT", ftMemo, 10},
    {"CLOB", ftMemo, 10},
    {"LONGTEXT", ftMemo, 10},
    {"NTEXT", ftMemo, 10},
    // BLOB affinity, or none at all.
    {"BLOB", ftBlob, 10},
    {"IMAGE BLOB", ftGraphic, 10},
    {"", ftString, kUnboundedTextWidth},
    // REAL affinity.
    {"REAL", ftFloat, 24},
    {"DOUBLE PRECISION", ftFloat, 24},
    {"FLOAT", ftFloat, 24},
    // NUMERIC affinity: the names other engines give their types.
    {"NUMERIC", ftBCD, 32},
    {"DECIMAL(10,5)", ftBCD, 12},
    {"MONEY", ftCurrency, 20},
    {"BOOLEAN", ftBoolean, 5},
    {"BIT", ftBoolean, 5},
    {"DATE", ftDate, 10},
    {"DATETIME", ftDateTime, 19},
    {"TIMESTAMP", ftDateTime, 19},
    {"TIME", ftTime, 8},
    {"MEMO", ftMemo, 10},
    {"GRAPHIC", ftGraphic, 10},
    {"PICTURE", ftGraphic, 10},
    {"VARBINARY(16)", ftBlob, 10},
    {"STRING", ftString, kUnboundedTextWidth},
    {"JSON", ftString, kUnboundedTextWidth},
};

TEST(SqliteAffinity, FieldTypesFollowTheDeclaredTypes) {
  STRANDIX_OPEN_ENGINE(Engine::SQLite, db);
  QStringList columns;
  for (size_t i = 0; i < std::size(kDeclaredTypes); ++i)
    columns << QStringLiteral("c%1 %2").arg(i).arg(QString::fromLatin1(kDeclaredTypes[i].declared));
  ExecAll(*db,
          {QStringLiteral("CREATE TABLE affinity (%1)").arg(columns.join(QStringLiteral(", ")))});

  const QList<TCatalogueTable> tables = db->Catalogue().readAll(db->Connection());
  ASSERT_EQ(tables.size(), 1);
  QStringList expected, got;
  for (size_t i = 0; i < std::size(kDeclaredTypes); ++i) {
    const TDeclaredCase& c = kDeclaredTypes[i];
    expected << QStringLiteral("%1: %2 width %3").arg(c.declared).arg(c.code).arg(c.width);
  }
  for (int i = 0; i < tables[0].fields.size(); ++i) {
    const TCatalogueField& f = tables[0].fields[i];
    got << QStringLiteral("%1: %2 width %3")
               .arg(i < int(std::size(kDeclaredTypes)) ? kDeclaredTypes[i].declared : "?")
               .arg(f.typeCode)
               .arg(f.width);
  }
  EXPECT_EQ(got.join(u'\n'), expected.join(u'\n'));
}

}  // namespace
}  // namespace strandix::testing
