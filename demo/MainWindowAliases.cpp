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

void TFMain::RefillAliasList() {
  // The alias connected stays chosen; it is never renamed or deleted while
  // it is (the manager refuses).
  const QString chosen = ComboBox2->currentText();
  QStringList aliases;
  Session().GetAliasNames(aliases);
  aliases.sort(Qt::CaseInsensitive);
  ComboBox2->clear();
  ComboBox2->addItems(aliases);
  ComboBox2->setCurrentIndex(chosen.isEmpty() ? -1 : ComboBox2->findText(chosen, Qt::MatchExactly));
}

}  // namespace strandix
