// The check tree control driven by simulated mouse clicks on the pictures
// and texts of real items.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "components/browse/StateIcons.h"
#include "components/browse/TreeViewCheck.h"
#include "components/model/TreeNode.h"

namespace strandix {
namespace {

// A master-table tree as a view fills it: the root, each table's "Fields"
// folder (with the constraint first under a master), then its masters.
class TreeViewCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_ = std::make_unique<TTreeViewCheck>();
    tree_->resize(420, 640);
    // Each state change is recorded by the item's text, so the tests can check which items were
    // told and in what order.
    tree_->OnStateChange = [this](QTreeWidgetItem* item) { notified_ << item->text(0); };
    tree_->OnLabelClick = [this](QObject* sender) {
      EXPECT_EQ(sender, tree_.get());
      labelClicks_ << tree_->currentItem()->text(0);
    };
    // The control asks this callback whether the owner's tree is locked, and editing is refused on
    // the same flag.
    tree_->OwnerTreeLocked = [this] { return locked_; };
    tree_->OnEditing = [this](QObject*, QTreeWidgetItem*, bool& allow) { allow = !locked_; };
    Fill();
    tree_->show();
    // Clicks are placed from item geometry, which is only settled once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree_.get()));
  }

  // The states used are 13 root, 11 folder, 7 primary, 5 foreign, 3 field, 12 constraint, 10
  // hidden link field, 1 checked master and 2 unchecked master. country_ alone starts unchecked.
  void Fill() {
    root_ = Add(nullptr, "t1 : ORDERS", 13);
    QTreeWidgetItem* fields = Add(root_, "Fields", 11);
    Add(fields, "t1.ID", 7);
    Add(fields, "t1.CUST_NO", 5);
    note_ = Add(fields, "t1.NOTE", 3);
    customer_ = Add(root_, "t2 : CUSTOMER (cust_no)", 1);
    fields = Add(customer_, "Fields", 11);
    constraint_ = Add(fields, "FK_ORDERS_CUSTOMER", 12);
    Add(fields, "t2.CUST_NO", 10);
    region_ = Add(customer_, "t3 : REGION (region_id)", 1);
    fields = Add(region_, "Fields", 11);
    Add(fields, "FK_CUSTOMER_REGION", 12);
    Add(fields, "t3.ID", 10);
    country_ = Add(region_, "t4 : COUNTRY (country_id)", 2);
    Add(country_, "Fields", 11);
    referrer_ = Add(customer_, "t5 : CUSTOMER (referrer)", 1);
    Add(referrer_, "Fields", 11);
    shop_ = Add(root_, "t6 : SHOP (shop_id)", 1);
    Add(shop_, "Fields", 11);
    tree_->expandAll();
  }

  QTreeWidgetItem* Add(QTreeWidgetItem* parent, const char* text, int state) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_.get());
    item->setText(0, text);
    TTreeViewCheck::SetStateIndex(item, state);
    return item;
  }

  // Points on the item's row: its picture stands first, 16 pixels wide, the
  // text right after it.
  QPoint IconPoint(QTreeWidgetItem* item) {
    const QRect row = tree_->visualItemRect(item);
    // The point is 3 pixels in plus half the icon width, which lands inside the state picture. The
    // check confirms that the control agrees.
    const QPoint point(row.left() + 3 + tree_->iconSize().width() / 2, row.center().y());
    EXPECT_TRUE(tree_->StateIconRect(item).contains(point)) << item->text(0).toStdString();
    return point;
  }
  QPoint LabelPoint(QTreeWidgetItem* item) {
    const QRect row = tree_->visualItemRect(item);
    // The point is 14 pixels past the icon width, which lands inside the text.
    const QPoint point(row.left() + tree_->iconSize().width() + 14, row.center().y());
    EXPECT_TRUE(tree_->LabelRect(item).contains(point)) << item->text(0).toStdString();
    return point;
  }
  void ClickIcon(QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(tree_->viewport(), button, {}, IconPoint(item));
  }
  void ClickLabel(QTreeWidgetItem* item) {
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, LabelPoint(item));
  }
  static int State(QTreeWidgetItem* item) { return TTreeViewCheck::StateIndexOf(item); }

  // Every item's state in pre-order, to show what a click left unchanged.
  std::vector<int> States() {
    std::vector<int> states;
    // The items are read in pre-order, so two snapshots can be compared position by position.
    for (QTreeWidgetItemIterator it(tree_.get()); *it; ++it) states.push_back(State(*it));
    return states;
  }

  std::unique_ptr<TTreeViewCheck> tree_;
  QStringList notified_;
  QStringList labelClicks_;
  bool locked_ = false;
  // These pointers belong to the tree and become invalid after clear() until Fill() runs again.
  QTreeWidgetItem *root_, *note_, *customer_, *constraint_, *region_, *country_, *referrer_, *shop_;
};

TEST_F(TreeViewCheckTest, StartsWithTheDefaultIndexes) {
  TTreeViewCheck fresh;
  const std::vector<int> indexes = {
      fresh.CheckedIndex(),      fresh.UnCheckedIndex(),     fresh.FieldIndex(),
      fresh.HFieldIndex(),       fresh.ForeignFieldIndex(),  fresh.HForeignFieldIndex(),
      fresh.PrimaryFieldIndex(), fresh.HPrimaryFieldIndex(), fresh.LinkFieldIndex(),
      fresh.HLinkFieldIndex(),   fresh.FieldsIndex(),        fresh.ConstraintIndex(),
      fresh.RootIndex(),         fresh.HRootIndex()};
  // The defaults run from 1 (checked) to 14 (hidden root), one index per kind.
  EXPECT_EQ(indexes, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(fresh.OldSelected(), nullptr);
  // There are 15 images because index 0 is an empty picture, so each state index from 1 to 14
  // names an image.
  EXPECT_EQ(fresh.StateImages().size(), 15);
}

// Each shown kind turns hidden and back, one notification per click.
TEST_F(TreeViewCheckTest, StateIconTogglesShownAndHidden) {
  // The shown kinds are field, foreign, primary, link and root. Each one's hidden form is the next
  // index.
  for (int shown : {3, 5, 7, 9, 13}) {
    SCOPED_TRACE(shown);
    TTreeViewCheck::SetStateIndex(note_, shown);
    notified_.clear();
    ClickIcon(note_);
    EXPECT_EQ(State(note_), shown + 1);
    ClickIcon(note_);
    EXPECT_EQ(State(note_), shown);
    EXPECT_EQ(notified_, QStringList({"t1.NOTE", "t1.NOTE"}));
    EXPECT_EQ(tree_->OldSelected(), note_);
  }
  ClickIcon(root_);
  EXPECT_EQ(State(root_), 14);
}

TEST_F(TreeViewCheckTest, EveryMouseButtonClicks) {
  // A right click moves 3 to 4, and a middle click moves it back.
  ClickIcon(note_, Qt::RightButton);
  EXPECT_EQ(State(note_), 4);
  ClickIcon(note_, Qt::MiddleButton);
  EXPECT_EQ(State(note_), 3);
}

// Unchecking reaches every checked master below, descendants first in
// pre-order, and leaves everything else as it was.
TEST_F(TreeViewCheckTest, UncheckingUnchecksTheMastersBelow) {
  std::vector<int> expected = States();
  ClickIcon(customer_);
  // region_ and referrer_ are checked and are notified in pre-order, then the customer itself.
  // country_ was already unchecked and is not notified.
  EXPECT_EQ(notified_, QStringList({"t3 : REGION (region_id)", "t5 : CUSTOMER (referrer)",
                                    "t2 : CUSTOMER (cust_no)"}));
  const std::vector<int> after = States();
  int changed = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] != expected[i]) {
      EXPECT_EQ(expected[i], 1);
      EXPECT_EQ(after[i], 2);
      ++changed;
    }
  }
  // Exactly region_, referrer_ and customer_ went from 1 to 2.
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(State(country_), 2);
  EXPECT_EQ(State(shop_), 1);
}

TEST_F(TreeViewCheckTest, CheckingChecksTheAncestorsNearestFirst) {
  ClickIcon(customer_);  // everything below the customer is now unchecked
  notified_.clear();
  // country_ lies under region_, which lies under customer_. The ancestors are checked first,
  // nearest first, and country_ is notified last.
  ClickIcon(country_);
  EXPECT_EQ(notified_, QStringList({"t3 : REGION (region_id)", "t2 : CUSTOMER (cust_no)",
                                    "t4 : COUNTRY (country_id)"}));
  EXPECT_EQ(State(country_), 1);
  EXPECT_EQ(State(region_), 1);
  EXPECT_EQ(State(customer_), 1);
  // A sibling branch stays unchecked, and the root keeps its own state of 13.
  EXPECT_EQ(State(referrer_), 2);
  EXPECT_EQ(State(root_), 13);
}

TEST_F(TreeViewCheckTest, LockedTreeChangesNothingButStillNotifies) {
  locked_ = true;
  const std::vector<int> before = States();
  // A locked tree still reports every click and tracks the last item clicked, but it changes no
  // state.
  for (QTreeWidgetItem* item : {note_, customer_, country_, root_}) ClickIcon(item);
  EXPECT_EQ(States(), before);
  EXPECT_EQ(notified_, QStringList({"t1.NOTE", "t2 : CUSTOMER (cust_no)",
                                    "t4 : COUNTRY (country_id)", "t1 : ORDERS"}));
  EXPECT_EQ(tree_->OldSelected(), root_);
}

TEST_F(TreeViewCheckTest, FolderIconChangesNothingAndNotifiesOnce) {
  // The first child of the root is its folder, which has state 11.
  QTreeWidgetItem* folder = root_->child(0);
  const std::vector<int> before = States();
  ClickIcon(folder);
  EXPECT_EQ(States(), before);
  EXPECT_EQ(notified_, QStringList({"Fields"}));
}

TEST_F(TreeViewCheckTest, ConstraintIconStartsEditingWithoutNotifying) {
  // This label click makes note_ the old selection.
  ClickLabel(note_);
  ClickIcon(constraint_);
  EXPECT_TRUE(tree_->IsEditingLabel());
  EXPECT_EQ(tree_->currentItem(), constraint_);
  EXPECT_TRUE(notified_.isEmpty());
  EXPECT_EQ(tree_->OldSelected(), note_);  // a constraint click leaves it
  EXPECT_EQ(State(constraint_), 12);
}

TEST_F(TreeViewCheckTest, ConstraintIconOfALockedTreeDoesNotEdit) {
  locked_ = true;
  ClickIcon(constraint_);
  EXPECT_FALSE(tree_->IsEditingLabel());
  EXPECT_TRUE(notified_.isEmpty());
}

TEST_F(TreeViewCheckTest, SecondClickOnTheSameTextEdits) {
  // The first click on a text reports it, and the second starts editing without being reported.
  ClickLabel(note_);
  EXPECT_EQ(labelClicks_, QStringList({"t1.NOTE"}));
  EXPECT_FALSE(tree_->IsEditingLabel());
  ClickLabel(note_);
  EXPECT_TRUE(tree_->IsEditingLabel());
  EXPECT_EQ(labelClicks_.size(), 1);
  // Escape cancels the editor; it goes to the editor when that has focus.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tree_.get(),
                  Qt::Key_Escape);
  // A label on a different item counts as a first click again.
  ClickLabel(customer_);
  EXPECT_EQ(labelClicks_, QStringList({"t1.NOTE", "t2 : CUSTOMER (cust_no)"}));
  EXPECT_TRUE(notified_.isEmpty());
}

TEST_F(TreeViewCheckTest, LabelClickAfterAnIconClickOnTheSameItemEdits) {
  ClickIcon(note_);
  ClickLabel(note_);
  EXPECT_TRUE(tree_->IsEditingLabel());
  EXPECT_TRUE(labelClicks_.isEmpty());
}

TEST_F(TreeViewCheckTest, ClickBesideTheTextIsNeitherLabelNorIcon) {
  const QRect label = tree_->LabelRect(note_);
  // This point is 40 pixels right of the text on the same row, and the check below confirms it is
  // still inside the viewport.
  const QPoint beside(label.right() + 40, label.center().y());
  ASSERT_LT(beside.x(), tree_->viewport()->width());
  QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, beside);
  EXPECT_EQ(tree_->currentItem(), note_);  // the host still selects the row
  EXPECT_TRUE(labelClicks_.isEmpty());
  EXPECT_TRUE(notified_.isEmpty());
  EXPECT_EQ(tree_->OldSelected(), nullptr);
}

// A refilled tree can hand a new item the address of a released one; that
// item's first label click must still be a first click.
TEST_F(TreeViewCheckTest, RefilledTreeForgetsTheOldSelection) {
  ClickLabel(note_);
  ASSERT_EQ(tree_->OldSelected(), note_);
  // Clearing the tree resets the old selection, so a reused address is not taken as the same item.
  tree_->clear();
  EXPECT_EQ(tree_->OldSelected(), nullptr);
  Fill();
  ClickLabel(note_);
  EXPECT_FALSE(tree_->IsEditingLabel());
  EXPECT_EQ(labelClicks_, QStringList({"t1.NOTE", "t1.NOTE"}));
}

TEST_F(TreeViewCheckTest, EditedTextPassesThroughTheEditedEvent) {
  tree_->OnEdited = [](QObject*, QTreeWidgetItem*, QString& text) { text = text.trimmed(); };
  ClickLabel(note_);
  ClickLabel(note_);
  ASSERT_TRUE(tree_->IsEditingLabel());
  // The delegate's editor is a QLineEdit created inside the viewport.
  auto* editor = tree_->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("  Remarks  ");
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits on its next event-loop turn.
  for (int i = 0; i < 100 && tree_->IsEditingLabel(); ++i) QTest::qWait(10);
  EXPECT_EQ(note_->text(0), "Remarks");
}

// The indexes are read at every click: a control whose pictures sit at other
// positions follows them, and an index outside 0..255 matches no state.
TEST_F(TreeViewCheckTest, IndexesAreReadAtEveryClick) {
  QList<QIcon> pictures;
  // There are 301 pictures, and picture i repeats standard image 1 + i % 14.
  for (int i = 0; i <= 300; ++i) pictures << StandardStateImages().at(1 + i % 14);
  tree_->SetStateImages(pictures);
  // After moving the field pair to 40 and 41, a click turns 40 into 41.
  tree_->SetFieldIndex(40);
  tree_->SetHFieldIndex(41);
  TTreeViewCheck::SetStateIndex(note_, 40);
  ClickIcon(note_);
  EXPECT_EQ(State(note_), 41);
  // A checked index of 300 matches no state, so the click leaves 300 unchanged but still notifies.
  tree_->SetCheckedIndex(300);
  TTreeViewCheck::SetStateIndex(shop_, 300);
  notified_.clear();
  ClickIcon(shop_);
  EXPECT_EQ(State(shop_), 300);
  EXPECT_EQ(notified_, QStringList({"t6 : SHOP (shop_id)"}));
}

TEST_F(TreeViewCheckTest, ItemsCarryTheirNode) {
  TTVNode node;
  node.InternalName = "t1.NOTE";
  TTreeViewCheck::SetNode(note_, &node);
  EXPECT_EQ(TTreeViewCheck::NodeOf(note_), &node);
  // An item given no node returns null.
  EXPECT_EQ(TTreeViewCheck::NodeOf(root_), nullptr);
}

// Every state has its own picture, at 1x and on a high-density screen.
TEST(StateIcons, PicturesAreDistinctAtEveryScale) {
  const QList<QIcon> icons = StandardStateImages();
  ASSERT_EQ(icons.size(), 15);
  // Index 0 is empty, and indexes 1 to 14 must each differ.
  EXPECT_TRUE(icons[0].isNull());
  for (qreal ratio : {1.0, 2.0}) {
    QList<QImage> images;
    for (int i = 1; i <= 14; ++i) {
      const QPixmap pixmap = icons[i].pixmap(QSize(16, 16), ratio);
      // At ratio 2.0 the pixmap is 32 by 32 pixels.
      EXPECT_EQ(pixmap.size(), QSize(16, 16) * ratio);
      images << pixmap.toImage();
    }
    // The up and down glyphs join the 14 pictures, so 16 images are compared in pairs.
    images << UpGlyph().pixmap(QSize(16, 16), ratio).toImage()
           << DownGlyph().pixmap(QSize(16, 16), ratio).toImage();
    for (int a = 0; a < images.size(); ++a) {
      for (int b = a + 1; b < images.size(); ++b) EXPECT_NE(images[a], images[b]) << a << " " << b;
    }
  }
}

// A picture of the control for a person to look at: every state once.
TEST_F(TreeViewCheckTest, GrabShowsEveryState) {
  // This adds the states 4, 6, 8 and 9, which Fill does not use, and a plain field under the
  // customer.
  for (int state : {4, 6, 8, 9}) Add(root_->child(0), "hidden or link", state);
  Add(customer_->child(0), "t2.NAME", 3);
  tree_->expandAll();
  const QPixmap picture = tree_->grab();
  EXPECT_FALSE(picture.isNull());
  const QString path = qEnvironmentVariable("STRANDIX_TREE_PNG");
  // The pictures are saved only when the environment variable names a path.
  if (path.isEmpty()) return;
  picture.save(path);
  // The pictures enlarged, to judge their detail.
  QList<QIcon> icons = StandardStateImages().mid(1);
  icons << UpGlyph() << DownGlyph();
  // Each icon takes a 72-pixel slot: 64 for the icon plus 8 of gap. With 16 icons the sheet is
  // 1152 by 72, and each icon is drawn at y = 4.
  QPixmap sheet(QSize(16 * 4 * icons.size() + 8 * icons.size(), 72));
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (int i = 0; i < icons.size(); ++i) icons[i].paint(&painter, QRect(i * 72, 4, 64, 64));
  painter.end();
  // The sheet is saved next to the grab, with "-icons" before the extension.
  sheet.save(QString(path).replace(".png", "-icons.png"));
}

}  // namespace
}  // namespace strandix
