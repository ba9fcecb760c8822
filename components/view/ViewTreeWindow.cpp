// The tree window of a view: a small window that stays on top at the right
// edge of the screen, with the tree control above an OK, Down and Up button
// bar. Closing it turns ShowTree off.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "components/browse/StateIcons.h"
#include "components/browse/TreeViewCheck.h"
#include "components/view/View.h"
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
      if (auto* window = qobject_cast<QWidget*>(watched)) SavePlacement(window, kPlacementName);
      return false;
    }
    if (event->type() != QEvent::Close) return false;
    if (!closing_()) event->ignore();
    return !event->isAccepted();
  }

 private:
  std::function<bool()> closing_;
};

}  // namespace

void TView::SetUpTreeWindow() {
  treeWindow_->setObjectName(QStringLiteral("TreeWindow"));
  treeWindow_->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  treeWindow_->setWindowTitle(QStringLiteral("Master tables"));
  treeWindow_->setAccessibleName(QStringLiteral("Master tables"));
  treeWindow_->resize(kWindowWidth, kWindowHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    treeWindow_->move(screen->geometry().width() - kWindowWidth - kScreenMargin, kScreenMargin);
  RestorePlacement(treeWindow_, kPlacementName);
  treeControl_->setObjectName(QStringLiteral("TreeControl"));
  treeControl_->setAccessibleName(QStringLiteral("Master table tree"));
  // The selection stays visible when the control loses focus.
  treeControl_->setStyleSheet(
      QStringLiteral("QTreeView::item:selected:!active { background: palette(highlight);"
                     " color: palette(highlighted-text); }"));
  treeControl_->SetStateImages(StandardStateImages());

  okButton_->setObjectName(QStringLiteral("OkButton"));
  downButton_->setObjectName(QStringLiteral("DownButton"));
  upButton_->setObjectName(QStringLiteral("UpButton"));
  okButton_->setIcon(QIcon::fromTheme(QStringLiteral("dialog-ok")));
  downButton_->setText(QString());
  downButton_->setIcon(DownGlyph());
  upButton_->setText(QString());
  upButton_->setIcon(UpGlyph());
  okButton_->setAccessibleName(QStringLiteral("OK"));
  downButton_->setAccessibleName(QStringLiteral("Move down"));
  upButton_->setAccessibleName(QStringLiteral("Move up"));
  downButton_->setFixedWidth(kMoveButtonWidth);
  upButton_->setFixedWidth(kMoveButtonWidth);
  // OK at (10, 10), Down 10 pixels right of it, Up 10 pixels right of Down.
  QWidget* panel = okButton_->parentWidget();
  panel->setObjectName(QStringLiteral("ButtonPanel"));
  if (auto* row = qobject_cast<QHBoxLayout*>(panel->layout())) {
    row->setContentsMargins(kButtonMargin, kButtonMargin, kButtonMargin, kButtonMargin);
    row->setSpacing(kButtonMargin);
  }
  panel->setFixedHeight(okButton_->sizeHint().height() + 2 * kButtonMargin);
  QObject::connect(okButton_, &QPushButton::clicked, this, [this] { ApplySelection(); });
  treeWindow_->installEventFilter(new TCloseWatcher(
      [this] {
        TCloseAction action = TCloseAction::caHide;
        TreeWindowClosing(action);
        return action != TCloseAction::caNone;
      },
      this));
  ApplyTreeWindowHints();
}

void TView::TreeWindowClosing(TCloseAction& action) {
  SetShowTree(false);
  if (OnCloseTree) OnCloseTree(treeWindow_, action);
}

void TView::ApplyTreeWindowHints() {
  if (!treeWindow_) return;
  // The window's hint helps only once there is a tree to click in.
  const bool windowHint = showHint_ && treeControl_->topLevelItemCount() > 0 &&
                          treeControl_->topLevelItem(0)->childCount() > 0;
  treeWindow_->setToolTip(windowHint ? QString(kTreeWindowHint).replace("\n\r", "\n") : QString());
  downButton_->setToolTip(showHint_ ? QStringLiteral("Move current node down") : QString());
  upButton_->setToolTip(showHint_ ? QStringLiteral("Move current node up") : QString());
}

const QList<QIcon>& TView::StateImages() const { return treeControl_->StateImages(); }

void TView::SetStateImages(const QList<QIcon>& images) { treeControl_->SetStateImages(images); }

}  // namespace strandix
