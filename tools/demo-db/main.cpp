// strandix-demo-db: creates the demo database on one engine.
//
//   strandix-demo-db --driver STANDARD --path ~/.local/share/strandix/demo.sqlite
//   strandix-demo-db --driver POSTGRESQL --host 127.0.0.1 --port 5432 --database sales --user clerk
//   strandix-demo-db --driver INTRBASE --fdb /abs/path/demo.fdb
//
// The password is read from STRANDIX_DEMO_PASSWORD only, never from the
// command line, where other users could read it.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <optional>

#include "platform/version/Version.h"
#include "tools/demo-db/DemoDatabase.h"
#include "tools/demo-db/DemoEngine.h"

namespace {

// Writes the message, prefixed with the program name, to standard error and returns exit status 1,
// so main can return its result directly.
int Fail(const QString& message) {
  QTextStream(stderr) << "strandix-demo-db: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("strandix-demo-db"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(strandix::kStrandixVersion));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Creates the Strandix demo database (schema and generated rows) on SQLite, PostgreSQL, "
      "MariaDB or Firebird. The password, when the server wants one, comes from the environment "
      "variable STRANDIX_DEMO_PASSWORD."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption driver(QStringLiteral("driver"),
                                  QStringLiteral("STANDARD, POSTGRESQL, MYSQL or INTRBASE."),
                                  QStringLiteral("name"));
  const QCommandLineOption path(QStringLiteral("path"), QStringLiteral("SQLite database file."),
                                QStringLiteral("file"));
  const QCommandLineOption fdb(QStringLiteral("fdb"),
                               QStringLiteral("Firebird database file (embedded), or host:/path."),
                               QStringLiteral("path"));
  const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host."),
                                QStringLiteral("host"), QStringLiteral("127.0.0.1"));
  const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."),
                                QStringLiteral("port"));
  const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name."),
                                    QStringLiteral("name"));
  const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name."),
                                QStringLiteral("name"));
  const QCommandLineOption replace(
      QStringLiteral("replace"),
      QStringLiteral("Drop the demo tables that exist and recreate them."));
  const QCommandLineOption ifMissing(
      QStringLiteral("if-missing"),
      QStringLiteral("Do nothing when the demo tables are there with all their rows."));
  parser.addOptions({driver, path, fdb, host, port, database, user, replace, ifMissing});
  // process handles --help and --version itself and ends the program on them, or on an unknown
  // option, before any of the checks below.
  parser.process(app);

  strandix::TDemoTarget target;
  // Upper-cased so that --driver accepts any case; when --driver is absent, the name is empty.
  target.driverName = parser.value(driver).toUpper();
  target.user = parser.value(user);
  // qEnvironmentVariable gives an empty string when the variable is unset.
  target.password = qEnvironmentVariable("STRANDIX_DEMO_PASSWORD");
  const std::optional<strandix::demodb::TDemoEngine> engine =
      strandix::demodb::DemoEngineFromDriverName(target.driverName);
  if (!engine)
    return Fail(QStringLiteral("--driver must be STANDARD, POSTGRESQL, MYSQL or INTRBASE"));
  // Each engine checks its own required options, and a missing one ends the run with status 1
  // before any connection is attempted.
  switch (*engine) {
    case strandix::TEngineKind::SQLite:
      if (!parser.isSet(path)) return Fail(QStringLiteral("--path is required for STANDARD"));
      // The path is made absolute and its folder is created first, so the SQLite file can be
      // created under a folder that does not exist yet.
      target.path = QFileInfo(parser.value(path)).absoluteFilePath();
      QDir().mkpath(QFileInfo(target.path).absolutePath());
      break;
    case strandix::TEngineKind::Firebird:
      if (!parser.isSet(fdb)) return Fail(QStringLiteral("--fdb is required for INTRBASE"));
      // Passed through as given, since it may name host:/path on a server rather than a local
      // file.
      target.path = parser.value(fdb);
      break;
    // Odbc reads no options here; its target keeps only the driver name, user and password.
    case strandix::TEngineKind::Odbc:
      break;
    case strandix::TEngineKind::PostgreSQL:
    case strandix::TEngineKind::MariaDB:
      if (!parser.isSet(database)) return Fail(QStringLiteral("--database is required"));
      target.host = parser.value(host);
      target.port = parser.value(port).toInt();
      target.database = parser.value(database);
      break;
  }

  // --replace wins when both it and --if-missing are given; with neither option, CreateNew is
  // used.
  const auto mode = parser.isSet(replace)     ? strandix::TDemoLoadMode::Replace
                    : parser.isSet(ifMissing) ? strandix::TDemoLoadMode::IfMissing
                                              : strandix::TDemoLoadMode::CreateNew;
  QTextStream out(stdout);
  try {
    QSqlDatabase db = strandix::OpenDemoConnection(target, QStringLiteral("demo"));
    const auto result = strandix::LoadDemoDatabase(db, target.driverName, mode);
    // When nothing was loaded, no row counts or timing are printed.
    if (!result.loaded) {
      out << "The demo database is there already; nothing to do.\n";
    } else {
      int total = 0;
      for (const auto& [table, rows] : result.rowCounts) {
        // The table name is left-aligned in 14 columns and the count right-aligned in 6: ORDERS
        // with 250 rows prints "ORDERS" padded to 14 characters, then "   250".
        out << QStringLiteral("%1 %2\n").arg(table, -14).arg(rows, 6);
        total += rows;
      }
      out << QStringLiteral("%1 rows in %2 ms\n").arg(total).arg(result.milliseconds);
    }
    db.close();
  } catch (const strandix::EDemoDatabaseError& e) {
    // Only EDemoDatabaseError is caught here, and on this path the "demo" connection stays
    // registered because removeDatabase is not reached.
    return Fail(e.Message());
  }
  // Runs after the try block, so that db, the handle on the "demo" connection, has already been
  // destroyed when the connection is removed.
  QSqlDatabase::removeDatabase(QStringLiteral("demo"));
  return 0;
}
