#include <gtest/gtest.h>

#include "components/model/StrandixError.h"
#include "components/structure/CacheEntryNames.h"
#include "components/structure/CacheKey.h"
#include "components/structure/ServerVersion.h"

using namespace strandix;

// For n counted from 1, the letter is A plus (n-1)%26 and the round is (n-1)/26. For example, 30
// gives 29%26 = 3, which is D, and round 29/26 = 1, so the result is "D1"; 2601 gives "A100".
TEST(EntryNames, LettersThenRounds) {
  EXPECT_EQ(EntryName(1), "A0");
  EXPECT_EQ(EntryName(26), "Z0");
  EXPECT_EQ(EntryName(27), "A1");
  EXPECT_EQ(EntryName(28), "B1");
  EXPECT_EQ(EntryName(30), "D1");
  EXPECT_EQ(EntryName(52), "Z1");
  EXPECT_EQ(EntryName(53), "A2");
  EXPECT_EQ(EntryName(26 * 100 + 1), "A100");
}

// One set of parameters serves every dialect. Each dialect picks its own parameters and joins them
// after its name with '_'. The password never enters a key.
TEST(CacheKey, ByDialect) {
  TParams p;
  p.setValue("SERVER NAME", "db1:/data/x.fdb");
  p.setValue("USER NAME", "clerk");
  p.setValue("DATABASE NAME", "sales");
  p.setValue("DB2 DSN", "dsn9");
  p.setValue("PATH", "C:\\DATA\\DEMO");
  p.setValue("PASSWORD", "secret");
  struct Case {
    const char* dialect;
    const char* key;
  } cases[] = {
      {"ORACLE", "ORACLE_db1:/data/x.fdb_clerk"},
      {"INTRBASE", "INTRBASE_db1:/data/x.fdb_clerk"},
      {"SYBASE", "SYBASE_db1:/data/x.fdb_clerk"},
      {"INFORMIX", "INFORMIX_db1:/data/x.fdb_clerk"},
      {"MSSQL", "MSSQL_sales_clerk"},
      {"MSACCESS", "MSACCESS_sales_clerk"},
      {"DB2", "DB2_dsn9_clerk"},
      {"STANDARD", "STANDARD_C:\\DATA\\DEMO"},
      {"PARADOX", "PARADOX_C:\\DATA\\DEMO"},
      // Server engines: one server, many databases and users.
      {"POSTGRESQL", "POSTGRESQL_db1:/data/x.fdb_sales_clerk"},
      {"MYSQL", "MYSQL_db1:/data/x.fdb_sales_clerk"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeCacheKey(c.dialect, p), c.key) << c.dialect;
    EXPECT_FALSE(MakeCacheKey(c.dialect, p).contains("secret")) << c.dialect;
  }
}

TEST(CacheKey, MissingParametersAndStoreName) {
  TParams p;
  p.setValue("USER NAME", "u");
  // An absent SERVER NAME still leaves its empty slot, so the key shows two underscores in a row.
  EXPECT_EQ(MakeCacheKey("INTRBASE", p), "INTRBASE__u");
  EXPECT_EQ(MakeCacheKey("STANDARD", TParams()), "STANDARD_");
  // The name used in the store turns backslashes into forward slashes; a path that already uses
  // '/' passes through unchanged.
  EXPECT_EQ(CacheEntryKeyName("STANDARD_C:\\DATA\\DEMO"), "STANDARD_C:/DATA/DEMO");
  EXPECT_EQ(CacheEntryKeyName("STANDARD_/home/u/demo.sqlite"), "STANDARD_/home/u/demo.sqlite");
}

TEST(CacheKey, DatabasesOfOneServerGetTheirOwnKeys) {
  TParams a, b;
  a.setValue("SERVER NAME", "127.0.0.1:5432");
  a.setValue("DATABASE NAME", "sales");
  b = a;
  b.setValue("DATABASE NAME", "stock");
  EXPECT_NE(MakeCacheKey("POSTGRESQL", a), MakeCacheKey("POSTGRESQL", b));
  EXPECT_NE(MakeCacheKey("MYSQL", a), MakeCacheKey("MYSQL", b));
}

// Every case fits major times ten plus the first digit after the dot: 6.50 gives 65, 10.50 gives
// 105 and 15.0 gives 150. The year (2000, 2008) is passed over because the number taken is the one
// that has a dot.
TEST(ServerVersion, Banners) {
  struct Case {
    const char* banner;
    int version;
  } cases[] = {
      {"Microsoft SQL Server  6.50 - 6.50.201 (Intel X86)", 65},
      {"Microsoft SQL Server  7.00 - 7.00.623 (Intel X86)", 70},
      {"Microsoft SQL Server  6.00 - 6.00.121", 60},
      {"7.00", 70},
      {"Microsoft SQL Server  2000 - 8.00.194 (Intel X86)", 80},
      {"Microsoft SQL Server 2008 R2 (RTM) - 10.50.1600.1 (X64)", 105},
      {"Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64)", 150},
      {"Microsoft SQL Server 2022 (RTM) - 16.0.1000.6 (X64)", 160},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseServerVersion(c.banner), c.version) << c.banner;
  // Every version from 10 on compares above 6.5, as the server does.
  EXPECT_GE(ParseServerVersion("Microsoft SQL Server 2019 (RTM) - 15.0.2000.5"), 65);
  // However large the version in the banner, the result must stay within 255.
  EXPECT_LE(ParseServerVersion("Server 99.9"), 255);
}

TEST(ServerVersion, NoDigitsAroundTheDotFails) {
  // A banner needs digits on both sides of a dot; a banner that is empty, has no dot, or lacks
  // digits on either side throws.
  for (const char* banner : {"", "no version here", "v.1", "6.x", "1."})
    EXPECT_THROW(ParseServerVersion(banner), EStrandixError) << banner;
}
