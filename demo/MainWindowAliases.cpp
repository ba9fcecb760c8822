// "&Aliases...": the alias manager over the person's alias file, and the
// Database box following what the file holds after each change.
#include <QAction>
#include <QComboBox>

#include "components/structure/DBStruct.h"
#include "demo/AliasManager.h"
#include "demo/MainWindow.h"
#include "platform/engine/Session.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

void TFMain::BDEAdmin1Click() {
  TAliasManager manager(DBStruct1->Connected() ? DBStruct1->AliasName() : QString(), this);
  manager.OnAliasesChanged = [this] { RefillAliasList(); };
  Dialogs().showModal(&manager);
}

}  // namespace strandix
