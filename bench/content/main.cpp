// Times a memo of a megabyte in its content window: the click that opens
// it (the keyed read and the editor filled) and the close that saves a
// one-character change (the UPDATE of its row in its transaction), for a
// text of one paragraph and one of lines, on a SQLite file. Prints
// figures; asserts nothing.
//
//   bench_content [--kilobytes N]        (QT_QPA_PLATFORM picks the screen)
//
// Data go to $STRANDIX_BENCH_DIR (default /tmp/strandix-content-bench).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

#include "components/browse/MemoWindow.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/Field.h"
#include "platform/engine/Session.h"

using namespace strandix;

namespace {

QTextStream out(stdout);

void WriteDatabase(const QString& path, const QList<QString>& memos) {
  QFile::remove(path);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE NOTES (ID INTEGER PRIMARY KEY, BODY MEMO)"));
    q.prepare(QStringLiteral("INSERT INTO NOTES VALUES (?, ?)"));
    for (int i = 0; i < memos.size(); ++i) {
      q.addBindValue(i + 1);
      q.addBindValue(memos[i]);
      q.exec();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  int kilobytes = 1024;
  if (const qsizetype at = args.indexOf("--kilobytes"); at >= 0)
    kilobytes = args.value(at + 1).toInt();
  const QString dir = qEnvironmentVariable("STRANDIX_BENCH_DIR", "/tmp/strandix-content-bench");
  QDir().mkpath(dir);
  const qsizetype size = qsizetype(kilobytes) * 1024;
  QString lines;
  while (lines.size() < size) lines += QString(79, QLatin1Char('l')) + QLatin1Char('\n');
  lines.truncate(size);
  const QList<QString> memos{QString(size, QLatin1Char('p')), lines};
  const QString db = QDir(dir).filePath(QStringLiteral("content.sqlite"));
  WriteDatabase(db, memos);
  qputenv("STRANDIX_REGISTRY", QDir(dir).filePath(QStringLiteral("registry.sqlite")).toUtf8());

  TDBStruct dbs;
  dbs.SetDriverName(QStringLiteral("STANDARD"));
  dbs.Params().setValue(QStringLiteral("PATH"), db);
  dbs.SetLoginPrompt(false);
  dbs.TDatabase::SetConnected(true);
  dbs.SetTables(dbs.ReadStructure());
  dbs.MarkLinkKeys();
  TStrandix view;
  view.SetDBStruct(&dbs);
  view.SetShowTree(false);
  view.SetTableName(QStringLiteral("NOTES"));
  view.Open();
  out << QStringLiteral("memo of %1 KB, platform %2\n").arg(kilobytes).arg(app.platformName());
  const char* kinds[] = {"one paragraph", "lines of 80"};
  for (int i = 0; i < 2; ++i) {
    view.SetRecNo(i + 1);
    TField* body = view.FieldByName(QStringLiteral("BODY"));
    QElapsedTimer t;
    t.start();
    view.OpenContentWindow(body, nullptr);
    auto* window = qobject_cast<TMemoWindow*>(view.ContentWindowOf(body->Index()));
    app.processEvents();
    const qint64 opened = t.restart();
    window->Editor()->moveCursor(QTextCursor::End);
    window->Editor()->insertPlainText(QStringLiteral("!"));
    app.processEvents();
    const qint64 typed = t.restart();
    window->close();
    const qint64 saved = t.elapsed();
    out << QStringLiteral("%1: open %2 ms, one character typed %3 ms, close and save %4 ms\n")
               .arg(QLatin1String(kinds[i]))
               .arg(opened)
               .arg(typed)
               .arg(saved);
    out.flush();
    app.sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return 0;
}
