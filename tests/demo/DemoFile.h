// The demo database written to a SQLite file of a test's own, so that a
// window test can open DEMO without touching the person's copy.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include "tools/demo-db/DemoDatabase.h"

namespace strandix {

inline void WriteDemoFile(const QString& path) {
  const QString connection = QStringLiteral("demo-file-") + path;
  {
    TDemoTarget target;
    target.driverName = QStringLiteral("STANDARD");
    target.path = path;
    QSqlDatabase db = OpenDemoConnection(target, connection);
    LoadDemoDatabase(db, QStringLiteral("STANDARD"));
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
}

}  // namespace strandix
