// A program that presses Cancel while it connects to a server that never
// answers, then ends as programs do: returning from main, the application
// object and Qt's statics going while the left connect is still blocked in
// its client library. ConnectCancelTest runs it and reads how it ended.
// Usage: strandix-left-connect-exit DRIVER SERVER-NAME
#include <QCoreApplication>
#include <QTextStream>

#include "platform/engine/Database.h"
#include "platform/seam/Dialogs.h"
#include "tests/common/ScriptedBusy.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) return 2;
  strandix::TScriptedBusyScope busy;
  busy.busy.pressCancel();
  strandix::TDatabase db;
  db.SetDriverName(args[1]);
  db.Params().setValue(QStringLiteral("SERVER NAME"), args[2]);
  db.Params().setValue(QStringLiteral("DATABASE NAME"), QStringLiteral("x"));
  db.Params().setValue(QStringLiteral("USER NAME"), QStringLiteral("u"));
  db.Params().setValue(QStringLiteral("PASSWORD"), QStringLiteral("p"));
  db.Params().setValue(QStringLiteral("CONNECT TIMEOUT"), QStringLiteral("600"));
  QTextStream out(stdout);
  try {
    db.Open();
    out << "connected\n";
  } catch (const strandix::EAbort&) {
    out << "cancelled\n";
  }
  return 0;
}
