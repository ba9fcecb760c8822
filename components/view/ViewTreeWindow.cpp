// The tree window of a view, made and wired in one place: a small window
// that stays on top at the right edge of the screen, with the tree control
// and the note of left-out masters above an OK, Down and Up button bar.
// Closing it turns ShowTree off.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "components/browse/StateIcons.h"
#include "components/browse/TreeViewCheck.h"
#include "components/view/View.h"
#include "platform/seam/ShowException.h"
#include "platform/ui/qt/WindowPlacement.h"

namespace strandix {

namespace {

constexpr int kWindowWidth = 250;
constexpr int kWindowHeight = 200;
const QString kPlacementName = QStringLiteral("Tree");
constexpr int kScreenMargin = 10;
constexpr int kButtonMargin = 10;
constexpr int kMoveButtonWidth = 25;

const QString kTreeWindowHint = QStringLiteral(
    "Click icons to select/unselect\n\rClick labels to reach columns\n\r"
    "Select and click labels to edit");

// Hands the window's close to its view, which may keep it open, and keeps
// the window's place whenever it goes out of sight.
class TCloseWatcher : public QObject {
 public:
  explicit TCloseWatcher(std::function<bool()> closing, QObject* parent)
      : QObject(parent), closing_(std::move(closing)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
      if (auto* window = qobject_cast<QWidget*>(watched))
        GuardEvent([&] { SavePlacement(window, kPlacementName); });
      return false;
    }
    if (event->type() != QEvent::Close) return false;
    // A close whose handling fails leaves the window open.
    bool close = false;
    GuardEvent([&] { close = closing_(); });
    if (!close) event->ignore();
    return !event->isAccepted();
  }

 private:
  std::function<bool()> closing_;
};

}  // namespace

void TView::SetUpTreeWindow() {
  treeWindow_ = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
  treeWindow_->setObjectName(QStringLiteral("TreeWindow"));
  treeWindow_->setWindowTitle(QStringLiteral("Master tables"));
  treeWindow_->setAccessibleName(QStringLiteral("Master tables"));
  treeWindow_->resize(kWindowWidth, kWindowHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    treeWindow_->move(screen->geometry().width() - kWindowWidth - kScreenMargin, kScreenMargin);
  auto* layout = new QVBoxLayout(treeWindow_);
  layout->setContentsMargins(0, 0, 0, 0);

  treeControl_ = new TTreeViewCheck(treeWindow_);
  treeControl_->setObjectName(QStringLiteral("TreeControl"));
  treeControl_->setAccessibleName(QStringLiteral("Master table tree"));
  // The selection stays visible when the control loses focus.
  treeControl_->setStyleSheet(
      QStringLiteral("QTreeView::item:selected:!active { background: palette(highlight);"
                     " color: palette(highlighted-text); }"));
  treeControl_->SetStateImages(StandardStateImages());
  layout->addWidget(treeControl_);

  noteLabel_ = new QLabel(treeWindow_);
  noteLabel_->setWordWrap(true);
  noteLabel_->hide();
  layout->addWidget(noteLabel_);

  // OK at (10, 10), Down 10 pixels right of it, Up 10 pixels right of Down.
  auto* panel = new QWidget(treeWindow_);
  panel->setObjectName(QStringLiteral("ButtonPanel"));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(kButtonMargin, kButtonMargin, kButtonMargin, kButtonMargin);
  row->setSpacing(kButtonMargin);
  okButton_ = new QPushButton(QStringLiteral("OK"), panel);
  okButton_->setObjectName(QStringLiteral("OkButton"));
  okButton_->setIcon(QIcon::fromTheme(QStringLiteral("dialog-ok")));
  okButton_->setAccessibleName(QStringLiteral("OK"));
  downButton_ = new QPushButton(panel);
  downButton_->setObjectName(QStringLiteral("DownButton"));
  downButton_->setIcon(DownGlyph());
  downButton_->setAccessibleName(QStringLiteral("Move down"));
  downButton_->setFixedWidth(kMoveButtonWidth);
  upButton_ = new QPushButton(panel);
  upButton_->setObjectName(QStringLiteral("UpButton"));
  upButton_->setIcon(UpGlyph());
  upButton_->setAccessibleName(QStringLiteral("Move up"));
  upButton_->setFixedWidth(kMoveButtonWidth);
  row->addWidget(okButton_);
  row->addWidget(downButton_);
  row->addWidget(upButton_);
  row->addStretch();
  panel->setFixedHeight(okButton_->sizeHint().height() + 2 * kButtonMargin);
  layout->addWidget(panel);

  QObject::connect(okButton_, &QPushButton::clicked, this, Guarded([this] { ApplySelection(); }));
  QObject::connect(downButton_, &QPushButton::clicked, this,
                   Guarded([this] { MoveCurrentNodeDown(); }));
  QObject::connect(upButton_, &QPushButton::clicked, this,
                   Guarded([this] { MoveCurrentNodeUp(); }));
  QObject::connect(treeControl_, &QTreeWidget::currentItemChanged, this,
                   Guarded([this] { UpdateMoveButtons(); }));
  treeControl_->OwnerTreeLocked = [this] { return options_.TreeLocked; };
  treeControl_->OnEditing = [this](QObject*, QTreeWidgetItem*, bool& allow) {
    allow = !options_.TreeLocked;
  };
  treeControl_->OnEdited = [this](QObject*, QTreeWidgetItem* item, QString& text) {
    TreeLabelEdited(item, text);
  };
  treeControl_->OnLabelClick = [this](QObject*) { TreeLabelClicked(); };
  treeControl_->OnStateChange = [this](QTreeWidgetItem* item) { TreeStateChanged(item); };
  treeWindow_->installEventFilter(new TCloseWatcher(
      [this] {
        TCloseAction action = TCloseAction::caHide;
        TreeWindowClosing(action);
        return action != TCloseAction::caNone;
      },
      this));
  ApplyTreeWindowHints();
}

void TView::ShowTreeWindow(bool visible) {
  // The place kept in the store is read when the window first shows: most
  // views (a lookup grid's, say) never show theirs.
  if (visible && !treePlaceRestored_) {
    treePlaceRestored_ = true;
    RestorePlacement(treeWindow_, kPlacementName);
  }
  treeWindow_->setVisible(visible);
}

void TView::TreeWindowClosing(TCloseAction& action) {
  SetShowTree(false);
  if (OnCloseTree) OnCloseTree(treeWindow_, action);
}

void TView::ApplyTreeWindowHints() {
  if (!treeWindow_) return;
  // The window's hint helps only once there is a tree to click in.
  const bool windowHint = options_.ShowHint && treeControl_->topLevelItemCount() > 0 &&
                          treeControl_->topLevelItem(0)->childCount() > 0;
  treeWindow_->setToolTip(windowHint ? QString(kTreeWindowHint).replace("\n\r", "\n") : QString());
  downButton_->setToolTip(options_.ShowHint ? QStringLiteral("Move current node down") : QString());
  upButton_->setToolTip(options_.ShowHint ? QStringLiteral("Move current node up") : QString());
}

const QList<QIcon>& TView::StateImages() const { return treeControl_->StateImages(); }

void TView::SetStateImages(const QList<QIcon>& images) { treeControl_->SetStateImages(images); }

}  // namespace strandix
