// The alias manager: the aliases of the person's alias file, listed,
// added, edited, renamed, deleted and tried, without editing the file by
// hand. The parameters offered are those the driver table gives each
// driver, so a new driver needs nothing here. DEMO is listed and can be
// tried, never changed.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/engine/AliasFileEditor.h"
#include "platform/engine/Params.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace strandix {

class TAliasManager : public QDialog {
  Q_OBJECT
 public:
  // connectedAlias: the alias the main window is connected to (empty for
  // none); it is neither renamed nor deleted while it is connected.
  explicit TAliasManager(const QString& connectedAlias, QWidget* parent = nullptr);
  ~TAliasManager() override;

  // Told after each change the file took, once the session has read it.
  std::function<void()> OnAliasesChanged;

  // The controls, by the names the tests find them with.
  QListWidget* ListAliases;
  QLineEdit* EditName;
  QComboBox* ComboType;
  QLabel* LabelType;  // what an alias of the type chosen reaches
  QLabel* LabelProblem;
  QLabel* LabelFile;
  QPushButton* ButtonNew;
  QPushButton* ButtonSave;
  QPushButton* ButtonRename;
  QPushButton* ButtonDelete;
  QPushButton* ButtonTest;
  QPushButton* ButtonClose;
  // The field of a parameter of the driver shown (nullptr when it has none).
  QLineEdit* ParamField(const QString& name) const;

  // The commands behind the buttons (AliasManagerCommands.cpp).
  void NewAlias();
  void SaveAlias();
  void RenameAlias();
  void DeleteAlias();
  void TestConnection();

  // Whether the form holds what the person typed and did not save.
  bool HasUnsavedChanges() const;

 protected:
  // Every way out (Close, Escape, the window's close box) asks first when
  // the form holds changes not saved; Cancel keeps the manager open.
  void done(int result) override;

 private:
  void buildControls();
  // Reads the file again and lists its aliases, selecting the one named.
  void reload(const QString& select);
  void showSelected();
  // Puts the driver's parameter fields in place, keeping values typed for
  // a parameter of the same name.
  void showParams(const QString& driver, const TParams& values, bool readOnly);
  TParams typedParams() const;
  // List, name, type, the driver's fields, then the buttons.
  void orderTabs();
  // The file's section of the row selected; nothing for DEMO, a new alias
  // or no selection.
  std::optional<int> selectedSection() const;
  bool demoSelected() const;
  // Writes the change editing made; on failure the editor is as it was.
  void apply(const std::function<void(TAliasFileEditor&)>& change, const QString& select);
  void updateButtons();
  void saidSaved(const QString& name);
  // The person chose row in the list: asks about the form's changes first,
  // and stays on the row shown when they stay.
  void chooseRow(int row);
  // Asks whether to save the form's changes, when it holds any: true when
  // the form may be left (saved or discarded), false to stay on it with
  // what was typed (Cancel, or a save that failed and said why).
  bool leaveForm();
  // The list with no row current, for a new alias.
  void noCurrentRow();

  QString connectedAlias_;
  std::unique_ptr<TAliasFileEditor> editor_;
  QList<TAliasSection> sections_;
  bool adding_ = false;
  // What the form showed before the person typed: the list row (-1 for a
  // new alias), the type and the parameters.
  int shownRow_ = -1;
  // The row the person moved the list to while the form held changes,
  // and whether the question about them is on its way.
  int chosenRow_ = -1;
  bool chooseQueued_ = false;
  QString shownDriver_;
  TParams shownParams_;
  QFormLayout* params_ = nullptr;
  QWidget* paramsBox_ = nullptr;
  QList<QLineEdit*> paramFields_;
};

}  // namespace strandix
