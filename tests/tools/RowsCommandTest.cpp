// `strandix rows` against each engine's own client: the joined rows of the
// demo's ORDERS with their customers, value for value, read by sqlite3,
// psql, mariadb and isql-fb from a hand-written join. And the exit status
// and streams of the tool's command lines, help and usage errors included.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "tests/common/TestEngines.h"
#include "tests/tools/DemoTargets.h"
#include "tools/demo-db/DemoDatabase.h"

#ifndef STRANDIX_CLI_PATH
#error "STRANDIX_CLI_PATH must name the strandix executable (see tests/tools/CMakeLists.txt)"
#endif

namespace strandix::testing {
namespace {

// Standard output stays as raw bytes, because the CSV test compares exact bytes including CRLF.
// Client outputs are decoded only later.
struct TRun {
  int exitCode = -1;
  QByteArray out;
  QString err;
};

// Writes input only when it is given, then always closes standard input, so a program that reads
// its script from stdin, as isql-fb does here, sees the end of it. The exit code is -1 unless the
// process exited normally.
TRun RunProcess(const QString& program, const QStringList& args,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                const QByteArray& input = QByteArray()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(120000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          QString::fromUtf8(p.readAllStandardError())};
}

// A private alias file and store holding the alias ROWS.
class TCliFiles {
 public:
  // Rewrites the whole alias file with the single section [ROWS], so a second call replaces the
  // first alias. Each param is a KEY=value line, and the file is limited to the owner once
  // written.
  void addAlias(const QString& type, const QStringList& params) {
    QFile f(dir_.filePath("aliases.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[ROWS]\nTYPE=" + type + "\n" + params.join('\n') + "\n").toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
  // Same environment redirection as in the details test: the alias file and the registry come from
  // this object's temporary directory.
  TRun strandix(const QStringList& args) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("STRANDIX_ALIASES", dir_.filePath("aliases.conf"));
    env.insert("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite"));
    return RunProcess(STRANDIX_CLI_PATH, args, env);
  }

 private:
  QTemporaryDir dir_;
};

// RFC 4180 records: fields quoted when needed, quotes doubled, CRLF or LF
// line ends, line breaks inside quoted fields.
QList<QStringList> ParseCsv(const QString& text) {
  // A text ending in a line break adds no empty record, because any is false again after each
  // break. Text left without a final break still forms a record. Example: "a,b\r\n1,\"x\"\"y\"\n"
  // gives [a,b] and [1,x"y].
  QList<QStringList> records;
  QStringList record;
  QString field;
  bool quoted = false, any = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote stands for one quote and skips both characters; a single
      // quote closes the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      // An opening quote counts as content, so a final "" with no line end still yields a record
      // with one empty field.
      quoted = any = true;
    } else if (c == ',') {
      record << field;
      field.clear();
      any = true;
    } else if (c == '\r' || c == '\n') {
      // CRLF is one line end; a line break inside quotes never reaches here, since the quoted
      // branch keeps it in the field.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      record << field;
      records << record;
      record.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (any) records << (record << field);
  return records;
}

// Lines of tab-separated fields as written (escapes kept).
QList<QStringList> ParseTsv(const QString& text) {
  QList<QStringList> records;
  // Empty lines are dropped and escapes stay as written: a value shown as \n stays two characters,
  // just as in the tool's tsv output.
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) records << line.split('\t');
  return records;
}

// isql's SET LIST ON output: "NAME   value" lines, a blank line between
// records; "<null>" for a null.
QList<QStringList> ParseIsqlList(const QString& text, const QStringList& names) {
  // Each trimmed line that matches "name, whitespace, value" adds to the current record; any other
  // line, such as a blank one, ends the record. Values come out in the order of names, and a name
  // that is absent gives an empty string. Example: "ONO 1\nCNAME <null>\n\n" with names ONO and
  // CNAME gives ["1", ""].
  QList<QStringList> records;
  QMap<QString, QString> record;
  static const QRegularExpression line(QStringLiteral("^(\\S+)\\s+(.*)$"));
  auto flush = [&] {
    // An empty record is not emitted, so consecutive blank lines or a trailing blank line add no
    // rows.
    if (record.isEmpty()) return;
    QStringList values;
    for (const QString& n : names) values << record.value(n);
    records << values;
    record.clear();
  };
  for (const QString& l : text.split('\n')) {
    const auto m = line.match(l.trimmed());
    if (!m.hasMatch()) {
      flush();
      continue;
    }
    const QString value = m.captured(2).trimmed();
    record[m.captured(1)] = value == QLatin1String("<null>") ? QString() : value;
  }
  flush();
  return records;
}

// The columns named by header of records, rows keyed by the first of them.
QMap<QString, QStringList> Columns(const QList<QStringList>& records, const QStringList& header) {
  // Finds each header name in the first record, ignoring case, and takes those columns from every
  // later record. Rows are keyed by the value of the first named column. A short row gives empty
  // values, and a repeated key keeps the last row.
  QMap<QString, QStringList> rows;
  if (records.isEmpty()) return rows;
  QList<int> at;
  for (const QString& h : header) {
    int found = -1;  // PostgreSQL spells the names in lower case
    for (int i = 0; i < records.first().size() && found < 0; ++i)
      if (records.first()[i].compare(h, Qt::CaseInsensitive) == 0) found = i;
    at << found;
    EXPECT_GE(at.last(), 0) << "no column " << h.toStdString() << " in "
                            << records.first().join(',').toStdString();
    // At this point no row has been added, so a missing column returns an empty map after the
    // failed expectation.
    if (at.last() < 0) return rows;
  }
  for (qsizetype r = 1; r < records.size(); ++r) {
    QStringList values;
    for (int i : at) values << records[r].value(i);
    rows.insert(values.first(), values);
  }
  return rows;
}

// The hand-written join each client runs; the names the tool's header gives
// its columns (t1 the table, t2 the customer).
const char* const kJoin =
    "SELECT o.ORDER_NO AS ONO, o.ORDER_DATE AS ODATE, c.NAME AS CNAME, c.CITY AS CCITY%1 "
    "FROM ORDERS o LEFT JOIN CUSTOMER c ON c.CUST_NO = o.CUST_NO ORDER BY o.ORDER_NO";
// The tool's header names for the join; t2.NOTES is removed for Firebird, matching the missing
// CNOTES.
const QStringList kToolColumns{"t1.ORDER_NO", "t1.ORDER_DATE", "t2.NAME", "t2.CITY", "t2.NOTES"};

class RowsAgainstClients : public ::testing::TestWithParam<DemoEngine> {};

TEST_P(RowsAgainstClients, JoinedOrdersMatchTheEnginesOwnClient) {
  const DemoEngine engine = GetParam();
  TCliFiles files;
  QList<QStringList> expected;  // header row, then the client's rows
  QString format = "csv";
  // Firebird's client shows a text blob's id, not its text: the memo is
  // compared on the other engines.
  const bool withNotes = engine != DemoEngine::Firebird;
  // The %1 takes the notes column or nothing, so the client query and toolColumns keep the same
  // number of columns.
  const QString join = QString::fromLatin1(kJoin).arg(withNotes ? ", c.NOTES AS CNOTES" : "");
  QStringList toolColumns = kToolColumns;
  if (!withNotes) toolColumns.removeLast();

  // Empty on PostgreSQL, which uses a named database instead. On the other engines it must live
  // until the tool has read the place, since the place is dropped when it is destroyed.
  std::optional<TDemoPlace> place;
  if (engine == DemoEngine::PostgreSQL) {
    STRANDIX_REQUIRE_ENGINE(TestEngine::PostgreSQL, pg);
    // A database of its own: a structure read sees every schema of its database.
    const TDemoTarget target{"POSTGRESQL",    {},      pg.host,    pg.port,
                             "strandix_rows", pg.user, pg.password};
    {
      // The handle is closed and goes out of scope before removeDatabase, because Qt expects no
      // QSqlDatabase copy of a connection to remain when it is removed.
      QSqlDatabase db = OpenDemoConnection(target, "rows-load");
      LoadDemoDatabase(db, "POSTGRESQL", TDemoLoadMode::IfMissing);
      db.close();
    }
    QSqlDatabase::removeDatabase("rows-load");
    files.addAlias("POSTGRESQL", {QStringLiteral("SERVER NAME=%1:%2").arg(pg.host).arg(pg.port),
                                  "DATABASE NAME=strandix_rows", "USER NAME=" + pg.user,
                                  "PASSWORD=" + pg.password});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", pg.password);
    // --csv gives comma-separated output with a header row; -X keeps psql from reading a startup
    // file that could change that output.
    const TRun psql = RunProcess("psql",
                                 {"--csv", "-X", "-h", pg.host, "-p", QString::number(pg.port),
                                  "-U", pg.user, "-d", "strandix_rows", "-c", join},
                                 env);
    ASSERT_EQ(psql.exitCode, 0) << psql.err.toStdString();
    expected = ParseCsv(QString::fromUtf8(psql.out));
  } else {
    place.emplace(engine, QStringLiteral("rows"));
    if (!place->available()) {
      if (RunningUnderCI())
        FAIL() << DemoEngineName(engine) << ": " << place->whyNot().toStdString();
      GTEST_SKIP() << DemoEngineName(engine) << ": " << place->whyNot().toStdString();
    }
    // Replace reloads the demo into the engine's private place, so the rows compared come from a
    // fresh load.
    ASSERT_TRUE(
        LoadDemoDatabase(place->db(), DemoDriverName(engine), TDemoLoadMode::Replace).loaded);
    // A file path on SQLite and Firebird; on MariaDB the same value serves as the database name in
    // the alias and on the client's command line.
    const QString file = place->db().databaseName();
    if (engine == DemoEngine::SQLite) {
      files.addAlias("STANDARD", {"PATH=" + file});
      const TRun sqlite = RunProcess("sqlite3", {"-csv", "-header", file, join});
      ASSERT_EQ(sqlite.exitCode, 0) << sqlite.err.toStdString();
      expected = ParseCsv(QString::fromUtf8(sqlite.out));
    } else if (engine == DemoEngine::MariaDB) {
      const TTestEngineFacts my = EngineFacts(TestEngine::MariaDB);
      files.addAlias("MYSQL",
                     {QStringLiteral("SERVER NAME=%1:%2").arg(my.host).arg(my.port),
                      "DATABASE NAME=" + file, "USER NAME=" + my.user, "PASSWORD=" + my.password});
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("MYSQL_PWD", my.password);
      const TRun mariadb =
          RunProcess("mariadb",
                     {"--no-defaults", "-h", my.host, "-P", QString::number(my.port), "-u", my.user,
                      "--batch", "-e", join, file},
                     env);
      ASSERT_EQ(mariadb.exitCode, 0) << mariadb.err.toStdString();
      // Tab-separated with the same escapes as the tool's tsv; nulls spelt NULL.
      expected = ParseTsv(QString::fromUtf8(mariadb.out));
      // Starts at 1 to leave the header alone; the client's NULL becomes empty, the form Columns
      // compares against.
      for (qsizetype r = 1; r < expected.size(); ++r)
        for (QString& v : expected[r])
          if (v == QLatin1String("NULL")) v.clear();
      // The tool is then asked for tsv too, so both sides use the same escapes.
      format = "tsv";
    } else {
      files.addAlias("INTRBASE", {"SERVER NAME=" + file, "USER NAME=SYSDBA"});
      // The script goes in on standard input; SET LIST ON prints one "NAME value" line per column,
      // which ParseIsqlList reads.
      const TRun isql = RunProcess("isql-fb", {"-q", "-ch", "UTF8", "-user", "SYSDBA", file},
                                   QProcessEnvironment::systemEnvironment(),
                                   ("SET LIST ON;\n" + join + ";\n").toUtf8());
      ASSERT_EQ(isql.exitCode, 0) << isql.err.toStdString();
      const QStringList names{"ONO", "ODATE", "CNAME", "CCITY"};
      // List output has no header row, so the names are put first to give Columns a header to
      // search.
      expected = QList<QStringList>{names} + ParseIsqlList(QString::fromUtf8(isql.out), names);
    }
  }
  // The client's header names its own columns: give them the tool's.
  ASSERT_FALSE(expected.isEmpty());
  // Only the header is replaced; the rows stay as the client printed them.
  expected.first() = toolColumns;

  const TRun tool = files.strandix({"rows", "ROWS", "ORDERS", "--depth", "1", "--format", format});
  ASSERT_EQ(tool.exitCode, 0) << tool.err.toStdString();
  // A successful run must also leave standard error empty.
  EXPECT_TRUE(tool.err.isEmpty()) << tool.err.toStdString();
  const QString out = QString::fromUtf8(tool.out);
  const QList<QStringList> got = format == "csv" ? ParseCsv(out) : ParseTsv(out);
  const auto want = Columns(expected, toolColumns);
  const auto have = Columns(got, toolColumns);
  // Guards against an empty or partial demo, where matching sizes would prove little.
  ASSERT_GT(want.size(), 2000);
  ASSERT_EQ(have.size(), want.size());
  int shown = 0;
  for (auto it = want.begin(); it != want.end(); ++it) {
    // The && means shown rises only for differing rows, so it ends as their count, while only the
    // first five are reported in full.
    if (have.value(it.key()) != it.value() && shown++ < 5)
      ADD_FAILURE() << "order " << it.key().toStdString() << ": tool "
                    << have.value(it.key()).join('|').toStdString() << "\nclient "
                    << it.value().join('|').toStdString();
  }
  EXPECT_EQ(shown, 0) << "rows that differ";
  // The view's own order: by the table's key.
  EXPECT_EQ(got.value(1).value(0), want.firstKey());
}

INSTANTIATE_TEST_SUITE_P(Engines, RowsAgainstClients,
                         ::testing::Values(DemoEngine::SQLite, DemoEngine::PostgreSQL,
                                           DemoEngine::MariaDB, DemoEngine::Firebird),
                         [](const auto& info) { return std::string(DemoEngineName(info.param)); });

// A small table whose values need CSV's quoting, read through a view.
TEST(RowsCommand, CsvQuotesWhatNeedsQuotingAndStopsAtTheLimit) {
  STRANDIX_DEMO_PLACE(DemoEngine::SQLite, "quoting", place);
  QSqlQuery q(place.db());
  ASSERT_TRUE(q.exec("CREATE TABLE NOTE (ID INTEGER PRIMARY KEY, BODY VARCHAR(40))"));
  // Each value tests one case: a comma, quotes, a line break, outer spaces, an empty string,
  // non-ASCII text and a tab.
  const QStringList bodies{"plain", "comma, inside", "say \"hi\"", "two\nlines", "  spaced  ",
                           "",      "ünïcödé €",     "tab\there"};
  for (int i = 0; i < bodies.size(); ++i) {
    q.prepare("INSERT INTO NOTE VALUES (?, ?)");
    q.addBindValue(i + 1);
    q.addBindValue(bodies[i]);
    ASSERT_TRUE(q.exec());
  }
  ASSERT_TRUE(q.exec("INSERT INTO NOTE VALUES (99, NULL)"));
  TCliFiles files;
  files.addAlias("STANDARD", {"PATH=" + place.db().databaseName()});

  const TRun csv = files.strandix({"rows", "ROWS", "NOTE"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
  // Line ends are CRLF, even though the line break inside the quoted value stays LF. Only values
  // with a comma, quote or line break are quoted, with quotes doubled. Spaces, tabs and non-ASCII
  // text are left as they are. The empty string and the null of row 99 both come out as an empty
  // field.
  EXPECT_EQ(csv.out,
            "t1.ID,t1.BODY\r\n1,plain\r\n2,\"comma, inside\"\r\n3,\"say \"\"hi\"\"\"\r\n"
            "4,\"two\nlines\"\r\n5,  spaced  \r\n6,\r\n7,ünïcödé €\r\n8,tab\there\r\n99,\r\n");

  const TRun tsv = files.strandix({"rows", "ROWS", "NOTE", "--format", "tsv", "--limit", "4"});
  ASSERT_EQ(tsv.exitCode, 0) << tsv.err.toStdString();
  // Lines end in LF and nothing is quoted; the line break in row 4 is written as backslash and n,
  // and --limit 4 stops after row 4.
  EXPECT_EQ(tsv.out, "t1.ID\tt1.BODY\n1\tplain\n2\tcomma, inside\n3\tsay \"hi\"\n4\ttwo\\nlines\n");

  const TRun table = files.strandix({"rows", "ROWS", "NOTE", "--format", "table", "--limit", "0"});
  ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
  EXPECT_TRUE(table.out.startsWith("t1.ID")) << table.out.toStdString();
  // With --limit 0 the table shows no data row, so the only two line ends are those of the header
  // and the rule.
  EXPECT_EQ(table.out.count('\n'), 2) << table.out.toStdString();  // header and rule
}

// Each case pins the exit status and the stream it writes to: 0 for help and success, 2 for usage
// errors, 1 for an unknown alias or table.
TEST(RowsCommand, ExitStatusAndStreamsOfEachCommandLine) {
  STRANDIX_DEMO_PLACE(DemoEngine::SQLite, "status", place);
  QSqlQuery q(place.db());
  ASSERT_TRUE(q.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY)"));
  TCliFiles files;
  files.addAlias("STANDARD", {"PATH=" + place.db().databaseName()});
  enum TStream { Out, Err };
  const struct {
    QStringList args;
    int exitCode;
    TStream says;  // where the text goes; the other stream stays empty
    const char* text;
  } cases[] = {
      {{"--help"}, 0, Out, "rows ALIAS TABLE"},
      {{"-h"}, 0, Out, "usage: strandix"},
      {{"help"}, 0, Out, "sql ALIAS TABLE"},
      {{"help", "rows"}, 0, Out, "--format F"},
      {{"rows", "--help"}, 0, Out, "usage: strandix rows ALIAS TABLE"},
      {{"sql", "ROWS", "T", "--help"}, 0, Out, "usage: strandix sql"},
      {{"structure", "-h"}, 0, Out, "--reread"},
      {{"aliases", "--help"}, 0, Out, "usage: strandix aliases"},
      {{"rows", "ROWS", "T"}, 0, Out, "t1.ID"},
      {{}, 2, Err, "usage: strandix"},
      {{"help", "frobnicate"}, 2, Err, "no help for 'frobnicate'"},
      {{"frobnicate"}, 2, Err, "unknown command 'frobnicate'"},
      {{"rows", "ROWS"}, 2, Err, "usage: strandix rows"},
      {{"rows", "ROWS", "T", "extra"}, 2, Err, "usage: strandix rows"},
      {{"rows", "ROWS", "T", "--format", "xml"}, 2, Err, "unknown format 'xml'"},
      {{"rows", "ROWS", "T", "--format"}, 2, Err, "--format takes"},
      {{"rows", "ROWS", "T", "--limit", "-1"}, 2, Err, "--limit takes"},
      {{"rows", "ROWS", "T", "--limit", "many"}, 2, Err, "--limit takes"},
      {{"rows", "ROWS", "T", "--depth", "256"}, 2, Err, "--depth takes"},
      {{"rows", "ROWS", "T", "--frob"}, 2, Err, "unknown option '--frob'"},
      {{"sql", "ROWS"}, 2, Err, "usage: strandix sql"},
      {{"rows", "NOPE", "T"}, 1, Err, "unknown alias 'NOPE'"},
      {{"rows", "ROWS", "MISSING"}, 1, Err, "Table 'MISSING' not found"},
      {{"sql", "ROWS", "MISSING"}, 1, Err, "Table 'MISSING' not found"},
  };
  for (const auto& c : cases) {
    // Names the command line in any failure, since one loop checks many cases.
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const TRun r = files.strandix(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    const QString said = c.says == Out ? QString::fromUtf8(r.out) : r.err;
    const QString other = c.says == Out ? r.err : QString::fromUtf8(r.out);
    EXPECT_TRUE(said.contains(QLatin1String(c.text))) << said.toStdString();
    EXPECT_TRUE(other.isEmpty()) << other.toStdString();
  }
}

}  // namespace
}  // namespace strandix::testing
