// Times choosing an alias in the main window against reading the same
// structure without a window, on a generated SQLite schema (25,000 tables
// by default), and the share of the progress window: its bar stepped once
// per table with a paint each time, and as it paints now. Reads from the
// database each time (a fresh store: no cache entry). Prints figures;
// asserts nothing.
//
//   bench_window [--tables N]        (QT_QPA_PLATFORM picks the screen)
//
// Data go to $STRANDIX_BENCH_DIR (default /tmp/strandix-window-bench).
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include "bench/structure/SchemaScript.h"
#include "components/structure/DBStruct.h"
#include "demo/MainWindow.h"
#include "platform/engine/Session.h"
#include "platform/seam/Busy.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/BusyWindow.h"
#include "platform/ui/qt/ProgressWindow.h"
#include "platform/ui/qt/QtDialogs.h"

using namespace strandix;

namespace {

QTextStream out(stdout);

void FreshStore(const QString& dir, const QString& name) {
  const QString path = QDir(dir).filePath(name);
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + suffix);
  qputenv("STRANDIX_REGISTRY", path.toUtf8());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  const QStringList args = app.arguments();
  int tables = 25000;
  if (const qsizetype at = args.indexOf("--tables"); at >= 0) tables = args.value(at + 1).toInt();
  const QString dir = qEnvironmentVariable("STRANDIX_BENCH_DIR", "/tmp/strandix-window-bench");
  QDir().mkpath(dir);
  const QString db = QDir(dir).filePath(QStringLiteral("window-%1.sqlite").arg(tables));
  if (!QFile::exists(db)) {
    QProcess shell;
    shell.start("sqlite3", {db});
    shell.waitForStarted();
    shell.write(bench::SchemaScript(bench::TBenchEngine::SQLite, tables).toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
  }
  QFile aliases(QDir(dir).filePath("aliases.conf"));
  aliases.open(QIODevice::WriteOnly);
  aliases.write(QStringLiteral("[WIDE]\nTYPE=STANDARD\nPATH=%1\n").arg(db).toUtf8());
  aliases.close();
  aliases.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  qputenv("STRANDIX_ALIASES", aliases.fileName().toUtf8());
  Session().ReloadAliases();
  QtDialogs dialogs;
  SetDialogs(&dialogs);
  QtBusy busy;
  SetBusy(&busy);
  out << QStringLiteral("%1 tables, platform %2\n").arg(tables).arg(app.platformName());

  QElapsedTimer t;
  {
    FreshStore(dir, "registry-bare.sqlite");
    t.start();
    TDBStruct bare;
    bare.SetLoginPrompt(false);
    bare.SetAliasName("WIDE");
    bare.SetConnected(true);
    out << QStringLiteral("  structure read, no window (as the command-line tool): %1 ms\n")
               .arg(t.elapsed());
    bare.FreeTables();  // nothing to save
  }
  {
    FreshStore(dir, "registry-window.sqlite");
    TFMain w;
    w.show();
    app.processEvents();
    w.ComboBox2->setCurrentIndex(w.ComboBox2->findText("WIDE"));
    t.restart();
    w.ComboBox2Change();
    const qint64 choose = t.elapsed();
    app.processEvents();
    out << QStringLiteral(
               "  choosing the alias in the window: %1 ms (%2 ms with its first paint)\n")
               .arg(choose)
               .arg(t.elapsed());
    w.DBStruct1->FreeTables();
  }
  {
    TProgressWindow progress("bench", "stepping", tables);
    t.restart();
    for (int i = 1; i <= tables; ++i) {
      progress.repaint();  // what each step cost before the bar was throttled
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    out << QStringLiteral("  progress bar painted at every one of %1 steps: %2 ms\n")
               .arg(tables)
               .arg(t.elapsed());
    t.restart();
    for (int i = 1; i <= tables; ++i) progress.setPosition(i);
    out << QStringLiteral("  progress bar stepped as it is now: %1 ms\n").arg(t.elapsed());
  }
  SetBusy(nullptr);
  SetDialogs(nullptr);
  return 0;
}
