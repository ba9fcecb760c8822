// ScriptedBusy: the busy indicator of the seam for tests. It records what
// the indicator said and, when told to, presses Cancel as soon as the
// indicator shows, as a person who gives up on a slow statement would.
#pragma once

#include <QStringList>
#include <functional>

#include "platform/seam/Busy.h"

namespace strandix {

class ScriptedBusy : public IBusy {
 public:
  // Cancel is pressed when each of the next count indicators shows.
  void pressCancel(int count = 1) { cancels_ = count; }
  // The texts the indicators said, in order (first texts and later ones).
  const QStringList& shown() const { return shown_; }
  int cancelsPressed() const { return pressed_; }
  // The step texts indicators were given ("table 3 of 6"), in order, and
  // the last count given.
  const QStringList& steps() const { return steps_; }
  int lastDone() const { return lastDone_; }
  int lastTotal() const { return lastTotal_; }

  IBusyIndicator* show(const QString& what, std::function<void()> cancel) override;

 private:
  friend class TScriptedIndicator;
  QStringList shown_;
  QStringList steps_;
  int lastDone_ = -1;
  int lastTotal_ = 0;
  int cancels_ = 0;
  int pressed_ = 0;
};

// Installs a ScriptedBusy for the scope of a test; the previous one after.
class TScriptedBusyScope {
 public:
  TScriptedBusyScope() : previous_(SetBusy(&busy)) {}
  ~TScriptedBusyScope() { SetBusy(previous_); }
  TScriptedBusyScope(const TScriptedBusyScope&) = delete;
  TScriptedBusyScope& operator=(const TScriptedBusyScope&) = delete;
  ScriptedBusy busy;

 private:
  IBusy* previous_;
};

}  // namespace strandix
