// DemoStrandix: the demo application around the main window TFMain.
#include <QDir>
#include <QIcon>

#include "demo/MainWindow.h"
#include "demo/TerminationSignals.h"
#include "platform/engine/InstalledFiles.h"
#include "platform/seam/Busy.h"
#include "platform/seam/Dialogs.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/BusyWindow.h"
#include "platform/ui/qt/QtDialogs.h"
#include "platform/ui/qt/QtWaitCursor.h"
#include "platform/version/Version.h"
#include "tools/demo-db/DemoFirstUse.h"

namespace {

// The desktop's icon theme has the program's icon once it is installed
// under /usr; a copy unpacked or built elsewhere takes the same files from
// beside itself.
QIcon ProgramIcon() {
  QIcon icon;
  const QDir hicolor(strandix::InstalledShareDirectory() + QStringLiteral("/icons/hicolor"));
  for (const QString& size : hicolor.entryList({QStringLiteral("*x*")}, QDir::Dirs)) {
    const QString png = hicolor.filePath(size + QStringLiteral("/apps/strandix.png"));
    if (QFile::exists(png)) icon.addFile(png);
  }
  return icon.isNull() ? QIcon::fromTheme(QStringLiteral("strandix")) : icon;
}

}  // namespace

int main(int argc, char** argv) {
  strandix::TApplication app(argc, argv);
  strandix::CloseOnTerminationSignals();
  app.setApplicationName(QStringLiteral("DemoStrandix"));
  app.setApplicationVersion(QString::fromLatin1(strandix::kStrandixVersion));
  app.setDesktopFileName(QStringLiteral("strandix"));
  app.setWindowIcon(ProgramIcon());
  strandix::QtDialogs dialogs;
  strandix::SetDialogs(&dialogs);
  strandix::QtWaitCursor waitCursor;
  strandix::SetWaitCursor(&waitCursor);
  // Database work runs on worker threads; the window paints meanwhile.
  strandix::QtBusy busy;
  strandix::SetBusy(&busy);
  strandix::InstallDemoMaker();

  strandix::TFMain FMain;
  FMain.show();
  const int result = app.exec();
  strandix::SetBusy(nullptr);
  strandix::SetWaitCursor(nullptr);
  strandix::SetDialogs(nullptr);
  return result;
}
