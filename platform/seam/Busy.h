// The busy indicator of the seam: what the program shows while the
// database works for longer than about half a second (what it is doing and
// a Cancel button). The application installs the Qt implementation
// (platform/ui), tests a scripted one that can press Cancel; with none
// installed (the command-line tool) the database work runs in place.
#pragma once

#include <QString>
#include <functional>

namespace strandix {

class IBusyIndicator {
 public:
  virtual ~IBusyIndicator() = default;
  // What is being done now (the next table, the progress of a read).
  virtual void setText(const QString& what) = 0;
  // How far work of counted steps got: step says it in words ("table 3 of
  // 25,000"), shown under what the indicator says; done of total moves a
  // bar that says how far.
  virtual void setProgress(const QString& step, int done, int total) = 0;
};

class IBusy {
 public:
  virtual ~IBusy() = default;
  // Shows the indicator, modal to the application, until it is deleted.
  // cancel is called on the calling thread when the person presses Cancel.
  virtual IBusyIndicator* show(const QString& what, std::function<void()> cancel) = 0;
};

// The installed implementation; nullptr when none is.
IBusy* Busy();
// Installs b (not owned; nullptr for none) and returns the previous one.
IBusy* SetBusy(IBusy* b);

}  // namespace strandix
