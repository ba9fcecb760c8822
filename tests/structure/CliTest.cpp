// The strandix tool, run as a person or a script runs it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "SqliteFixture.h"

#ifdef STRANDIX_CLI_PATH

using namespace strandix;
using namespace strandix::testing;

namespace {

struct TRun {
  int exitCode = -1;
  QString out, err;
};

class Cli : public SqliteFixture {
 protected:
  TRun run(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("STRANDIX_REGISTRY", files.registryPath());
    env.insert("STRANDIX_ALIASES", files.aliasPath());
    p.setProcessEnvironment(env);
    p.start(STRANDIX_CLI_PATH, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }
};

}  // namespace

TEST_F(Cli, AliasesOnePerLine) {
  files.addAlias("SECOND", "STANDARD", {"PATH=" + files.dir() + "/second.sqlite"});
  const TRun r = run({"aliases"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "DEMO\nFIX\nSECOND\n");
}

TEST_F(Cli, StructureTextThenTheSameFromTheCache) {
  const TRun first = run({"--verbose", "structure", "FIX"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  EXPECT_TRUE(first.err.contains("read from the database")) << first.err.toStdString();
  const QStringList lines = first.out.split('\n');
  for (const char* expected :
       {"TABLE ORDERS", "  FIELD ORDER_NO type=3 width=11 required=1 pk=1 fk=0 link=1",
        "  FIELD SHIP_TO type=3 width=11 required=0 pk=0 fk=1 link=0",
        "  MASTER CUSTOMER (CUST_NO) -> (CUST_NO)", "  MASTER CUSTOMER (SHIP_TO) -> (CUST_NO)",
        "  MASTER PART (PART_B, PART_A) -> (PART_B, PART_A)", "TABLE NOTE",
        "  FIELD TEXT_LINE type=1 width=80 required=0 pk=0 fk=0 link=0"})
    EXPECT_TRUE(lines.contains(expected)) << expected << "\n" << first.out.toStdString();
  // A table's fields come right after it, its references after its fields.
  const int orders = int(lines.indexOf("TABLE ORDERS"));
  EXPECT_EQ(lines.value(orders + 1),
            "  FIELD ORDER_NO type=3 width=11 required=1 pk=1 fk=0 link=1");
  EXPECT_EQ(lines.value(orders + 5), "  MASTER CUSTOMER (CUST_NO) -> (CUST_NO)");

  const TRun second = run({"--verbose", "structure", "FIX"});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(second.err.contains("loaded from the cache")) << second.err.toStdString();
  EXPECT_EQ(second.out, first.out);

  const TRun quiet = run({"structure", "FIX"});
  EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
}

TEST_F(Cli, FailuresGoToStderrWithANonZeroExit) {
  files.addAlias("GONE", "STANDARD", {"PATH=" + files.dir() + "/no/such/dir/x.sqlite"});
  const struct {
    QStringList args;
    const char* says;
    int exitCode;
  } cases[] = {
      {{"structure", "NOPE"}, "unknown alias 'NOPE'", 1},
      {{"structure", "GONE"}, "alias 'GONE'", 1},
      {{"structure"}, "usage: strandix structure ALIAS", 2},
      {{"frobnicate"}, "unknown command 'frobnicate'", 2},
      {{}, "usage: strandix", 2},
  };
  for (const auto& c : cases) {
    const TRun r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
  }
}

#endif  // STRANDIX_CLI_PATH
