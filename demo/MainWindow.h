// TFMain: the demo's main window. The user picks an alias and a table; nine
// check boxes mirror the options of the structure component. Components
// carry the names the handlers are named after.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;

namespace strandix {

class TDBGrid;

// Hints of the window, as the person reads them ("\n\r" separates lines).
extern const QString kGridHint;
extern const QString kPrefilteredHint;
extern const QString kSelectionHint;

class TFMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFMain(QWidget* parent = nullptr);

  // The nine option check boxes, in the order of the option table.
  QList<QCheckBox*> OptionBoxes() const;

  // Visual components.
  QFrame* Panel1;
  QLabel* Label2;
  QComboBox* ComboBox2;  // the alias list
  QLabel* Label1;
  QComboBox* ComboBox1;  // the table list
  QCheckBox* CBxPrimary;
  QCheckBox* CBxForeign;
  QCheckBox* CBxPrefiltered;
  QCheckBox* CBxSelection;
  QCheckBox* CBxShowTree;
  QCheckBox* CBxShowSQL;
  QCheckBox* CBxOuter;
  QCheckBox* CBxLock;
  QCheckBox* CBxExtend;
  QPlainTextEdit* Memo1;
  QSplitter* Splitter1;
  TDBGrid* DBGrid1;

  // Main menu MainMenu1.
  QAction* Exit1;
  QMenu* Utilities1;
  QAction* Export1;
  QAction* ReadStructure1;
  QAction* BDEAdmin1;
  QAction* ShowAllTables1;
  QMenu* Help1;
  QAction* About1;
  QAction* ShowHints1;

  // True while the Ctrl key is down.
  bool CtrlHeld = false;
  // True until the first alias has been connected; the option boxes stay
  // disabled meanwhile.
  bool FirstConnection = true;

  void FormCreate();
  void Exit1Click();

 private:
  void BuildPanel();
  void BuildMenu();
};

}  // namespace strandix
