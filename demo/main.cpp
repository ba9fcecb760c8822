// DemoStrandix: the demo application around the main window TFMain.
#include "demo/MainWindow.h"
#include "platform/seam/Busy.h"
#include "platform/seam/Dialogs.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/BusyWindow.h"
#include "platform/ui/qt/QtDialogs.h"
#include "platform/ui/qt/QtWaitCursor.h"

int main(int argc, char** argv) {
  strandix::TApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("DemoStrandix"));
  strandix::QtDialogs dialogs;
  strandix::SetDialogs(&dialogs);
  strandix::QtWaitCursor waitCursor;
  strandix::SetWaitCursor(&waitCursor);
  // Database work runs on worker threads; the window paints meanwhile.
  strandix::QtBusy busy;
  strandix::SetBusy(&busy);

  strandix::TFMain FMain;
  FMain.show();
  const int result = app.exec();
  strandix::SetBusy(nullptr);
  strandix::SetWaitCursor(nullptr);
  strandix::SetDialogs(nullptr);
  return result;
}
