// `strandix details` and `strandix count` on the demo database: the
// entries a view's menu offers, grouped by master submenu, and the count
// of a view's rows, plain and grouped, against hand-written statements.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "tests/tools/DemoTargets.h"
#include "tools/demo-db/DemoDatabase.h"

namespace strandix::testing {
namespace {

// Outcome of one run of the command-line tool. The exit code is -1 when the process did not end
// normally, which includes a kill after the timeout. Both streams are decoded as UTF-8.
struct TToolRun {
  int exitCode = -1;
  QString out, err;
};

class DetailsCountCommand : public ::testing::Test {
 protected:
  // Loads the demo into the fixture's private SQLite place, then writes the alias DEMOCLI with
  // TYPE=STANDARD and the place's file as PATH. A failed assertion ends SetUp, so no test body
  // runs without a place or an alias file.
  void SetUp() override {
    ASSERT_TRUE(place_.available()) << place_.whyNot().toStdString();
    LoadDemoDatabase(place_.db(), QStringLiteral("STANDARD"));
    QFile f(dir_.filePath("aliases.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[DEMOCLI]\nTYPE=STANDARD\nPATH=" + place_.db().databaseName() + "\n").toUtf8());
  }
  // Points the tool at the alias file and a registry file in dir_ through environment variables,
  // so each run sees only this fixture's files. Waits up to 120 seconds, then kills the process.
  TToolRun Run(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("STRANDIX_ALIASES", dir_.filePath("aliases.conf"));
    env.insert("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(STRANDIX_CLI_PATH, args);
    if (!p.waitForFinished(120000)) p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }
  // Runs sql on the place's own connection and turns each row into its cells joined by tabs. The
  // lines are sorted, so the comparison does not depend on row order.
  QStringList Lines(const QString& sql) {
    QSqlQuery q(place_.db());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList lines;
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      lines << cells.join('\t');
    }
    lines.sort();
    return lines;
  }

  TDemoPlace place_{DemoEngine::SQLite, QStringLiteral("detailscount")};
  QTemporaryDir dir_;
};

TEST_F(DetailsCountCommand, DetailsListTheMenusEntriesUnderTheirSubmenus) {
  struct TCase {
    const char* table;
    QStringList lines;  // lines that stand in the output, in this order
  } cases[] = {
      {"ORDERS", {"ITEMS (order_no)", "t2 : CUSTOMER (cust_no):", "  ORDERS (cust_no)"}},
      {"EMPLOYEE",
       {"DEPARTMENT (head_emp_no)", "EMPLOYEE (manager_no)", "ORDERS (sales_rep_no)",
        "ORDERS (packed_by_no)"}},
      {"PARTS", {"ITEMS (vendor_no, part_code)"}},
  };
  // The expected lines must appear in order but need not be adjacent, because each search starts
  // just after the previous hit. A missed line leaves from unchanged, so the lines after it are
  // still checked.
  for (const TCase& c : cases) {
    const TToolRun r = Run({"details", "DEMOCLI", c.table});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList out = r.out.split('\n');
    qsizetype from = 0;
    for (const QString& line : c.lines) {
      const qsizetype at = out.indexOf(line, from);
      EXPECT_GE(at, 0) << c.table << ": " << line.toStdString() << " in\n" << r.out.toStdString();
      if (at >= 0) from = at + 1;
    }
  }
}

TEST_F(DetailsCountCommand, CountsThePlainAndTheGroupedRows) {
  const TToolRun plain = Run({"count", "DEMOCLI", "ORDERS"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
  // The plain count is the header "count" and then the single value of the direct query, with a
  // final newline.
  EXPECT_EQ(plain.out, "count\n" + Lines("select count(*) from ORDERS").join('\n') + "\n");

  const TToolRun grouped = Run({"count", "DEMOCLI", "ORDERS", "--by", "SALES_REP_NO"});
  ASSERT_EQ(grouped.exitCode, 0) << grouped.err.toStdString();
  // Only the header line has a fixed place; the group lines are sorted on both sides, so the order
  // of the tool's groups is not checked.
  QStringList lines = grouped.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.takeFirst(), "t1.SALES_REP_NO\tcount");
  lines.sort();
  EXPECT_EQ(lines, Lines("select SALES_REP_NO, count(*) from ORDERS group by SALES_REP_NO"));

  // An unknown grouping column gives exit status 1 and a message naming the column, unlike the
  // status 2 of usage errors.
  const TToolRun unknown = Run({"count", "DEMOCLI", "ORDERS", "--by", "NO_SUCH"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_TRUE(unknown.err.contains("has no column 'NO_SUCH'")) << unknown.err.toStdString();
}

}  // namespace
}  // namespace strandix::testing
