/*
 * Holds one process-wide demo-maker callable: SetDemoMaker swaps it in, and MakeMissingDemo runs
 * it under a wait cursor, then shows the note it returns.
 */
#include "platform/engine/DemoMaker.h"

#include <utility>

#include "platform/engine/EngineErrors.h"
#include "platform/engine/PrintableText.h"
#include "platform/errors/MessageError.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

namespace {
TDemoMaker& Installed() {
  static TDemoMaker maker;
  return maker;
}
}  // namespace

// Returns the maker it replaces, so a caller can put it back afterwards.
TDemoMaker SetDemoMaker(TDemoMaker maker) { return std::exchange(Installed(), std::move(maker)); }

const TDemoMaker& DemoMaker() { return Installed(); }

bool MakeMissingDemo(const QString& path, const QString& databaseLabel) {
  const TDemoMaker& maker = Installed();
  // With no maker installed, false lets the caller report the missing file.
  if (!maker) return false;
  QString note;
  try {
    TWaitCursor wait;
    note = maker(path);
  } catch (const EMessageError& e) {
    const QString what = QStringLiteral("the demo database could not be created at %1: %2")
                             .arg(EscapeControls(path), e.Message());
    // Only EMessageError is rewrapped with the database label; other exceptions pass through
    // unchanged.
    throw EDBEngineError(QStringLiteral("Cannot connect (%1): %2").arg(databaseLabel, what), what);
  }
  Dialogs().showMessage(note);
  return true;
}

}  // namespace strandix
