#include "demo/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/StatusLine.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/engine/Session.h"
#include "platform/seam/ShowException.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/DBGrid.h"
#include "platform/ui/qt/QtDialogs.h"
#include "platform/ui/qt/WindowPlacement.h"

namespace strandix {

const QString kGridHint = QStringLiteral(
    "Double-Click : Sort a column\n\rCtrl-Double-Click : Sort more columns (Asc/Desc)\n\r"
    "Right-Click  : Modify / Navigate\n\rMemo and Graphic Fields : Click to view content");
const QString kPrefilteredHint = QStringLiteral(
    "Let you enter a filter expression before the query is executed.\n\r"
    "Useful to lighten big and slow queries");
const QString kSelectionHint = QStringLiteral(
    "Let you choose, in the Master Table TreeView, tables and fields\n\r"
    "that are to be included in the query before it is executed.\n\r"
    "Useful to lighten big and slow queries");

namespace {

constexpr int kPanelHeight = 81;
constexpr int kMemoHeight = 80;
constexpr int kComboWidth = 166;
constexpr int kHintHidePauseMs = 5000;
// The first opening shows the panel, the history and some twenty rows.
constexpr int kOpeningWidth = 1000;
constexpr int kOpeningHeight = 680;
const QString kPlacementName = QStringLiteral("Main");

QCheckBox* OptionBox(const char* name, const QString& caption, const QString& hint,
                     QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) box->setToolTip(DisplayText(hint));
  return box;
}

QComboBox* ListCombo(const char* name, QWidget* parent) {
  // A drop-down list: the person picks, never types.
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->setEditable(false);
  combo->setFixedWidth(kComboWidth);
  return combo;
}

// Fills a sorted list and leaves nothing selected.
void FillSorted(QComboBox* combo, QStringList items) {
  items.sort(Qt::CaseInsensitive);
  combo->clear();
  combo->addItems(items);
  combo->setCurrentIndex(-1);
}

// The first problems of the alias file; a file with many is read in full
// with `strandix aliases`.
QString AliasFileWarningText(const QStringList& warnings) {
  constexpr int kShown = 10;
  QString text =
      QStringLiteral("The alias file has problems; the aliases listed can be used.\n\n") +
      warnings.mid(0, kShown).join(QLatin1Char('\n'));
  if (warnings.size() > kShown)
    text += QStringLiteral("\n... and %1 more (strandix aliases lists them all)")
                .arg(warnings.size() - kShown);
  return text;
}

}  // namespace

TFMain::TFMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FMain"));
  setWindowTitle(QStringLiteral("Strandix"));
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  setFont(font);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildPanel();
  layout->addWidget(Panel1);

  Splitter1 = new QSplitter(Qt::Vertical, central);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(3);
  Splitter1->setChildrenCollapsible(false);
  Memo1 = new QPlainTextEdit(Splitter1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setReadOnly(true);
  Memo1->setAccessibleName(QStringLiteral("Navigation history"));
  DBGrid1 = new TDBGrid(Splitter1);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // Rows change only through the popup menu's forms.
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setAccessibleName(QStringLiteral("Rows"));
  Splitter1->addWidget(Memo1);
  Splitter1->addWidget(DBGrid1);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({kMemoHeight, height()});
  layout->addWidget(Splitter1, 1);
  StatusLine1 = new TStatusLine(central);
  layout->addWidget(StatusLine1);
  setCentralWidget(central);

  BuildMenu();
  CreateComponents();
  // Tooltips of every control of this window pass here ("&ShowHints").
  qApp->installEventFilter(this);
  WireStatusLine();
  WireSorting();
  FormCreate();

  // Where the person left it, else a size that shows the panel whole and
  // some twenty rows, within the screen.
  QSize size(qMax(kOpeningWidth, sizeHint().width()), kOpeningHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
  Splitter1->setSizes({kMemoHeight, size.height()});
  RestorePlacement(this, kPlacementName);
}

void TFMain::BuildPanel() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setMinimumHeight(kPanelHeight);
  Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  Label2 = new QLabel(QStringLiteral("Database"), Panel1);
  Label2->setObjectName(QStringLiteral("Label2"));
  ComboBox2 = ListCombo("ComboBox2", Panel1);
  Label2->setBuddy(ComboBox2);
  // Screen readers name a drop-down list by its label, not its current item.
  ComboBox2->setAccessibleName(Label2->text());
  Label1 = new QLabel(QStringLiteral("Table"), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  ComboBox1 = ListCombo("ComboBox1", Panel1);
  Label1->setBuddy(ComboBox1);
  ComboBox1->setAccessibleName(Label1->text());

  CBxPrimary = OptionBox("CBxPrimary", QStringLiteral("Primary keys"),
                         QStringLiteral("Show / Hide Primary Keys"), Panel1);
  CBxForeign = OptionBox("CBxForeign", QStringLiteral("Foreign keys"),
                         QStringLiteral("Show / Hide Foreign Keys"), Panel1);
  CBxPrefiltered = OptionBox("CBxPrefiltered", QStringLiteral("Prefiltered"), {}, Panel1);
  CBxSelection = OptionBox("CBxSelection", QStringLiteral("Selection"), {}, Panel1);
  CBxShowTree = OptionBox("CBxShowTree", QStringLiteral("Show tree"),
                          QStringLiteral("Show / Hide the Master Table Tree"), Panel1);
  CBxShowSQL = OptionBox("CBxShowSQL", QStringLiteral("Show SQL"),
                         QStringLiteral("Show / Hide the SQL text of queries"), Panel1);
  CBxOuter = OptionBox("CBxOuter", QStringLiteral("Outer Joins"),
                       QStringLiteral("Disable / Enable outer joins"), Panel1);
  CBxLock =
      OptionBox("CBxLock", QStringLiteral("Lock tree"),
                QStringLiteral("Disable / Enable user ability to modify the TreeView"), Panel1);
  CBxExtend = OptionBox("CBxExtend", QStringLiteral("Extended"),
                        QStringLiteral("Enable / Disable the extended capacities"), Panel1);

  // Left: the two lists with their labels; right: three columns of three
  // option boxes, column by column as the option table reads.
  auto* lists = new QGridLayout;
  lists->setHorizontalSpacing(8);
  lists->setVerticalSpacing(10);
  lists->addWidget(Label2, 0, 0);
  lists->addWidget(ComboBox2, 0, 1);
  lists->addWidget(Label1, 1, 0);
  lists->addWidget(ComboBox1, 1, 1);

  auto* options = new QGridLayout;
  options->setHorizontalSpacing(24);
  options->setVerticalSpacing(2);
  const QList<QCheckBox*> boxes = OptionBoxes();
  for (int i = 0; i < boxes.size(); ++i) options->addWidget(boxes[i], i % 3, i / 3);

  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(24);
  row->addLayout(lists);
  row->addLayout(options);
  row->addStretch(1);
}

void TFMain::BuildMenu() {
  QMenuBar* MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  Exit1 = MainMenu1->addAction(QStringLiteral("&Quit"));
  Exit1->setObjectName(QStringLiteral("Exit1"));
  connect(Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(); }));

  Utilities1 = MainMenu1->addMenu(QStringLiteral("&Utilities"));
  Utilities1->setObjectName(QStringLiteral("Utilities1"));
  Export1 = Utilities1->addAction(QStringLiteral("&Export"));
  Export1->setObjectName(QStringLiteral("Export1"));
  ReadStructure1 = Utilities1->addAction(QStringLiteral("&Read Structure"));
  ReadStructure1->setObjectName(QStringLiteral("ReadStructure1"));
  BDEAdmin1 = Utilities1->addAction(QStringLiteral("&Aliases..."));
  BDEAdmin1->setObjectName(QStringLiteral("BDEAdmin1"));
  ShowAllTables1 = Utilities1->addAction(QStringLiteral("&Show All Tables"));
  ShowAllTables1->setObjectName(QStringLiteral("ShowAllTables1"));
  ShowAllTables1->setCheckable(true);

  Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  About1 = Help1->addAction(QStringLiteral("&About"));
  About1->setObjectName(QStringLiteral("About1"));
  ShowHints1 = Help1->addAction(QStringLiteral("&ShowHints"));
  ShowHints1->setObjectName(QStringLiteral("ShowHints1"));
  ShowHints1->setCheckable(true);
  ShowHints1->setChecked(true);
}

QList<QCheckBox*> TFMain::OptionBoxes() const {
  return {CBxPrimary, CBxForeign, CBxPrefiltered, CBxSelection, CBxShowTree,
          CBxShowSQL, CBxOuter,   CBxLock,        CBxExtend};
}

void TFMain::RefillAliasList() {
  // The alias connected stays chosen; it is never renamed or deleted while
  // it is (the manager refuses).
  const QString chosen = ComboBox2->currentText();
  QStringList aliases;
  Session().GetAliasNames(aliases);
  FillSorted(ComboBox2, aliases);
  ComboBox2->setCurrentIndex(chosen.isEmpty() ? -1 : ComboBox2->findText(chosen, Qt::MatchExactly));
}

void TFMain::FormCreate() {
  for (QWidget* w : std::initializer_list<QWidget*>{DBGrid1, CBxPrimary, CBxForeign, CBxPrefiltered,
                                                    CBxSelection, CBxShowTree, CBxShowSQL, CBxOuter,
                                                    CBxLock, CBxExtend})
    w->setToolTipDuration(kHintHidePauseMs);
  try {
    QStringList aliases;
    Session().GetAliasNames(aliases);
    FillSorted(ComboBox2, aliases);
    // The aliases listed are usable; what the file got wrong is told once.
    const QStringList warnings = Session().AliasFileWarnings();
    if (!warnings.isEmpty())
      Dialogs().messageDlg(AliasFileWarningText(warnings), TMsgDlgType::mtWarning, mbOK);
  } catch (...) {
    ShowException(std::current_exception());  // the window still opens
  }
  DBGrid1->setToolTip(DisplayText(kGridHint));
  CBxPrimary->setChecked(DBStruct1->ShowPrimaryKeyFields());
  CBxForeign->setChecked(DBStruct1->ShowForeignKeyFields());
  CBxShowSQL->setChecked(DBStruct1->ShowSQL());
  CBxPrefiltered->setChecked(DBStruct1->PreFiltered());
  CBxSelection->setChecked(DBStruct1->Selection());
  CBxShowTree->setChecked(DBStruct1->ShowTree());
  CBxOuter->setChecked(DBStruct1->OuterJoin());
  SetOptionBoxesEnabled(false);
  CBxPrefiltered->setToolTip(DisplayText(kPrefilteredHint));
  CBxSelection->setToolTip(DisplayText(kSelectionHint));
  FirstConnection = true;
  CtrlHeld = false;
  ShowHints1->setChecked(true);
  // Wired only now: the start-up states above are not changes of an option.
  WireOptionMirror();
  WirePrefilterAndTableIcon();
}

TFMain::~TFMain() {
  // The view goes before the structure component it is registered with, so
  // that the component's last act (writing its cache) finds no open view.
  DataSource1->SetDataSet(nullptr);
  Strandix1->Close();
  delete Strandix1;
  Strandix1 = nullptr;
  RowCount1 = nullptr;  // went with the view
}

void TFMain::Exit1Click() { close(); }

void TFMain::closeEvent(QCloseEvent* event) {
  // A memo whose change could not be saved keeps the window open, once.
  bool windowsGone = true;
  GuardEvent([&] { windowsGone = !Strandix1 || Strandix1->CloseContentWindows(); });
  if (!windowsGone) {
    event->ignore();
    return;
  }
  GuardEvent([&] {
    SavePlacement(this, kPlacementName);
    // The tree window belongs to the view, not to this window: it goes with it.
    if (Strandix1 && Strandix1->TreeWindow()) Strandix1->TreeWindow()->hide();
  });
  QMainWindow::closeEvent(event);
}

void TFMain::SetOptionBoxesEnabled(bool enabled) {
  for (QCheckBox* box : OptionBoxes()) box->setEnabled(enabled);
}

}  // namespace strandix
