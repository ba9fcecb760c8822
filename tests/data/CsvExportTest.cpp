// Rows of a statement written to a CSV file on each engine and read back
// by a reader written apart from the writer: values with commas, quotes,
// line breaks and non-ASCII text come back as they were, columns go by
// position (two may bear one title), and a failed or cancelled export
// leaves the file that was there as it was, with nothing beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "platform/data/CsvExport.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/catalogue/FieldTypes.h"
#include "platform/seam/Dialogs.h"
#include "tests/common/QStringPrinting.h"
#include "tests/common/ScriptedBusy.h"
#include "tests/data/DataFixture.h"

namespace strandix::testing {
namespace {

// RFC 4180: fields split by commas, records by CRLF; a quoted field may hold
// commas, CR, LF and doubled quotes. Anything else (a bare LF, a quote in
// an unquoted field, text after a closing quote) is a failure.
QList<QStringList> ReadCsv(const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  QList<QStringList> records;
  QStringList record;
  QString field;
  qsizetype i = 0;
  const auto fail = [&](const char* why) {
    ADD_FAILURE() << why << " at character " << i;
    return QList<QStringList>();
  };
  while (i < text.size()) {
    if (text[i] == QLatin1Char('"')) {
      for (++i;; ++i) {
        if (i >= text.size()) return fail("unclosed quote");
        if (text[i] == QLatin1Char('"')) {
          if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
            field += QLatin1Char('"');
            ++i;
            continue;
          }
          ++i;
          break;
        }
        field += text[i];
      }
    } else {
      while (i < text.size() && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r')) {
        if (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\n'))
          return fail("quote or line feed in an unquoted field");
        field += text[i++];
      }
    }
    if (i < text.size() && text[i] == QLatin1Char(',')) {
      record << field;
      field.clear();
      ++i;
    } else if (text.mid(i, 2) == QLatin1String("\r\n")) {
      record << field;
      records << record;
      record.clear();
      field.clear();
      i += 2;
    } else {
      return fail("a record that does not end in CRLF");
    }
  }
  return records;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class CsvExport : public DataEngineTest {
 protected:
  TValueContext Context(quint8 type) const {
    TValueContext context;
    context.dataType = type;
    context.driver = driver_;
    return context;
  }
  QString Path() const { return out_.filePath(QStringLiteral("rows.txt")); }
  QTemporaryDir out_;
};

TEST_P(CsvExport, ValuesComeBackAsTheyWereByPosition) {
  const QString table = Name(QStringLiteral("csv_rows"));
  DropLater(table);
  Exec({QStringLiteral("CREATE TABLE %1 (id integer not null primary key, a varchar(40), "
                       "b varchar(40))")
            .arg(table),
        QStringLiteral("INSERT INTO %1 VALUES (1, 'plain', 'comma, inside')").arg(table),
        QStringLiteral("INSERT INTO %1 VALUES (2, 'say \"hi\"', 'two\r\nlines')").arg(table),
        QStringLiteral("INSERT INTO %1 VALUES (3, 'naïve Zürich €', NULL)").arg(table)});
  // A file to replace: the export takes its place whole.
  WriteFile(Path(), "old contents\r\n");
  // b before a, and both titled X: each column keeps its own values.
  const QList<TExportColumn> columns = {{0, QStringLiteral("ID"), Context(ftInteger)},
                                        {2, QStringLiteral("X"), Context(ftString)},
                                        {1, QStringLiteral("X"), Context(ftString)}};
  const qint64 written = ExportRowsToCsv(
      *db_, QStringLiteral("SELECT id, a, b FROM %1 ORDER BY id").arg(table), columns, Path(), 3);
  EXPECT_EQ(written, 3);
  const QByteArray bytes = FileBytes(Path());
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte order mark";
  const QList<QStringList> expected = {
      {"ID", "X", "X"},
      {"1", "comma, inside", "plain"},
      {"2", "two\r\nlines", "say \"hi\""},
      {"3", "", QString::fromUtf8("naïve Zürich €")},
  };
  EXPECT_EQ(ReadCsv(bytes), expected);
  EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files), QStringList{"rows.txt"});
}

TEST_P(CsvExport, FailedOrCancelledExportLeavesTheOldFile) {
  const QByteArray old = "old contents\r\n";
  WriteFile(Path(), old);
  const QList<TExportColumn> columns = {{0, QStringLiteral("N"), Context(ftInteger)}};
  EXPECT_THROW(ExportRowsToCsv(*db_, QStringLiteral("SELECT n FROM no_such_table"), columns, Path(),
                               std::nullopt),
               EDatabaseError);
  EXPECT_EQ(FileBytes(Path()), old);
  EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files), QStringList{"rows.txt"});

  // Rows that keep coming until the person presses Cancel on the busy
  // indicator (shown after half a second). Firebird's and MariaDB's
  // recursion stop at a thousand-odd levels, short of that.
  QString endless;
  switch (Engine()) {
    case DataEngine::SQLite:
      endless = QStringLiteral(
          "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 50000000) "
          "SELECT n FROM c");
      break;
    case DataEngine::PostgreSQL:
      endless = QStringLiteral("SELECT n FROM generate_series(1, 50000000) AS g(n)");
      break;
    case DataEngine::MariaDB:
    case DataEngine::Firebird:
      return;
  }
  {
    SCOPED_TRACE("a disk that fills during the export");
    // The file may not grow past 4 KB, far short of the rows: the write
    // that reaches the limit is cut short, and the cut file must not
    // replace the old one nor be reported as written.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool refused = false;
    try {
      ExportRowsToCsv(*db_, endless + QStringLiteral(" LIMIT 1500"), columns, Path(), std::nullopt);
    } catch (const EDatabaseError& e) {
      refused = true;
      EXPECT_TRUE(e.Message().contains(QStringLiteral("could not be written")))
          << e.Message().toStdString();
    }
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(refused) << "a cut export was reported as written";
    EXPECT_EQ(FileBytes(Path()), old);
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files), QStringList{"rows.txt"});
  }

  TScriptedBusyScope busy;
  busy.busy.pressCancel();
  // Made while an indicator is installed, the connection works on a thread
  // of its own and the window's thread waits for it with a Cancel.
  const std::unique_ptr<TDatabase> threaded = OpenAnother();
  EXPECT_THROW(ExportRowsToCsv(*threaded, endless, columns, Path(), std::nullopt), EAbort);
  EXPECT_EQ(busy.busy.cancelsPressed(), 1);
  EXPECT_EQ(FileBytes(Path()), old);
  EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files), QStringList{"rows.txt"});
}

INSTANTIATE_TEST_SUITE_P(Engines, CsvExport, ::testing::ValuesIn(kAllDataEngines),
                         DataEngineParamName);

}  // namespace
}  // namespace strandix::testing
