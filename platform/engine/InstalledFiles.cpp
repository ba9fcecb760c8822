#include "platform/engine/InstalledFiles.h"

#include <QDir>
#include <QFileInfo>

namespace strandix {

namespace {

// The running program's own file: the link the kernel keeps, which needs no
// application object and is right however the program was started.
QString ProgramDirectory() {
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  return QFileInfo(self.canonicalFilePath()).absolutePath();
}

}  // namespace

QString InstalledShareDirectory() {
  return QDir::cleanPath(ProgramDirectory() + QStringLiteral("/../share"));
}

QString InstalledDataDirectory() {
  const QString overridden = qEnvironmentVariable("STRANDIX_DATA_DIR");
  if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
  return InstalledShareDirectory() + QStringLiteral("/strandix");
}

QString InstalledDataPath(const QString& relative) {
  return InstalledDataDirectory() + QLatin1Char('/') + relative;
}

}  // namespace strandix
