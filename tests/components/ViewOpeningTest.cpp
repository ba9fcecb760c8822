// The SQL preview dialog and the opening of a view on the demo database:
// errors, the preview's text and cancel, labels by column position, the
// option setters and the tree window.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtTest/QTest>

#include "components/model/FieldTypes.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "components/view/SqlPreview.h"
#include "components/view/Strandix.h"
#include "platform/engine/EngineErrors.h"
#include "tests/common/ScriptedDialogs.h"
#include "tools/demo-db/DemoDatabase.h"

namespace strandix {
namespace {

// Returns the first QPlainTextEdit below the form, or null when there is none; the preview dialog
// keeps its statement in such an editor, so the scripted answers read and rewrite the text through
// it.
QPlainTextEdit* MemoOf(QObject* form) { return form->findChild<QPlainTextEdit*>(); }

// Each case scripts the person answering the modal preview, then checks both what ShowSQLQuery
// returns and what it leaves in the caller's string. The joined case shows that a typed line break
// is dropped, not turned into a blank: "SELECT t1.A\nFROM T t1" comes back as "SELECT t1.AFROM T
// t1". It also loses the trailing blank of the original. The two cancel cases leave the caller's
// text exactly as it was, even when the editor was changed.
TEST(SqlPreview, ConfirmEditJoinAndCancel) {
  TScriptedDialogsScope scope;
  const QString original = QStringLiteral("SELECT t1.A FROM T t1 ");
  struct TCase {
    const char* name;
    std::function<int(QObject*)> person;
    bool result;
    QString statement;
  } cases[] = {
      {"confirm unchanged", [](QObject*) { return int(mrOk); }, true, original},
      {"typed line break joins without a blank",
       [](QObject* f) {
         MemoOf(f)->setPlainText(QStringLiteral("SELECT t1.A\nFROM T t1"));
         return int(mrOk);
       },
       true, QStringLiteral("SELECT t1.AFROM T t1")},
      {"cancel keeps the text",
       [](QObject* f) {
         MemoOf(f)->setPlainText(QStringLiteral("changed"));
         return int(mrCancel);
       },
       false, original},
      {"escape cancels",
       [](QObject* f) {
         auto* form = qobject_cast<QDialog*>(f);
         // The result is reset to mrNone first, so the value returned can only come from what the
         // Escape key did to the dialog.
         form->setResult(mrNone);
         QTest::keyClick(form, Qt::Key_Escape);
         return form->result();
       },
       false, original},
  };
  for (const TCase& c : cases) {
    // The statement is reset on every pass, so an edit made in one case cannot reach the next.
    QString statement = original;
    scope.dialogs.answerModal(c.person);
    EXPECT_EQ(ShowSQLQuery(nullptr, statement), c.result) << c.name;
    EXPECT_EQ(statement, c.statement) << c.name;
  }
  // Only the first dialog asked is checked; every case goes through the same preview, so its
  // caption stands for all of them.
  EXPECT_EQ(scope.dialogs.asked().first().caption, QStringLiteral("SQL Query"));
}

// The geometry traced here: OK sits at (10, 10), and Cancel starts 10 pixels after OK's right
// edge. The panel is the button height plus 10 above and 10 below. Clicking Cancel must close the
// dialog with mrCancel.
TEST(SqlPreview, ButtonBarPlacesOkThenCancel) {
  QDialog form;
  const TButtonBar bar = AddButtonBar(&form);
  EXPECT_EQ(bar.okButton->text(), QStringLiteral("OK"));
  EXPECT_EQ(bar.cancelButton->text(), QStringLiteral("Cancel"));
  EXPECT_TRUE(bar.okButton->isDefault());
  EXPECT_EQ(bar.okButton->pos(), QPoint(10, 10));
  EXPECT_EQ(bar.cancelButton->x(), 10 + bar.okButton->width() + 10);
  EXPECT_EQ(bar.panel->height(), bar.okButton->height() + 20);
  bar.cancelButton->click();
  EXPECT_EQ(form.result(), int(mrCancel));
}

// A demo database in SQLite behind a structure component, with a view on it.
class ViewOpening : public ::testing::Test {
 protected:
  // The order matters. The registry variable must point into the temporary directory before
  // anything reads it. The demo data is loaded before the structure is read back from it,
  // MarkLinkKeys runs on the tables just set, and the view is attached last.
  void SetUp() override {
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    dbs_.SetDriverName(QStringLiteral("STANDARD"));
    dbs_.Params().setValue("PATH", dir_.filePath("demo.sqlite"));
    // The qualified call runs TDatabase's SetConnected directly, without virtual dispatch to any
    // override in TDBStruct.
    dbs_.TDatabase::SetConnected(true);
    LoadDemoDatabase(dbs_.Connection(), QStringLiteral("STANDARD"));
    dbs_.SetTables(dbs_.ReadStructure());
    dbs_.MarkLinkKeys();
    view_.setObjectName(QStringLiteral("Strandix1"));
    view_.SetDBStruct(&dbs_);
  }
  // The view is closed while its structure is still attached, and only then detached.
  void TearDown() override {
    view_.Close();
    view_.SetDBStruct(nullptr);
    qunsetenv("STRANDIX_REGISTRY");
  }
  // dir_ is declared first, so it is built before dbs_ and view_ and destroyed after them; the
  // database files outlive the objects that use them.
  QTemporaryDir dir_;
  TDBStruct dbs_;
  TStrandix view_;
};

// Three failures are checked in the order Open meets them. A view with no DBStruct raises
// EStrandixError naming the view. A connected view with no table name raises EDatabaseError
// prefixed by the object name. An unknown table raises EStrandixError again. The view stays
// inactive after each.
TEST_F(ViewOpening, ErrorsBeforeAnyStatement) {
  TStrandix lone;
  lone.setObjectName(QStringLiteral("Lonely"));
  lone.SetTableName(QStringLiteral("ORDERS"));
  try {
    lone.Open();
    ADD_FAILURE();
  } catch (const EStrandixError& e) {
    EXPECT_STREQ(e.what(), "The Strandix Lonely is not connected to a DBStruct");
  }
  EXPECT_FALSE(lone.Active());
  try {
    view_.Open();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Strandix1: Missing TableName property");
  }
  view_.SetTableName(QStringLiteral("NO_SUCH_TABLE"));
  EXPECT_THROW(view_.Open(), EStrandixError);
  EXPECT_FALSE(view_.Active());
}

// Cancelling the preview aborts Open with EAbort, and the preview must have shown the query text
// and the ORDER BY text joined by one blank. Confirming the text as it stands labels each field
// with the column key at the same position. A statement edited down to one column no longer
// matches the composition, so the engine's own column name is used and the field is visible.
TEST_F(ViewOpening, PreviewShowsTheExactTextAndAnEditedColumnCountLabelsNothing) {
  TScriptedDialogsScope scope;
  view_.SetTableName(QStringLiteral("ORDERS"));
  view_.SetShowSQL(true);
  QString shown;
  scope.dialogs.answerModal([&](QObject* f) {
    shown = MemoOf(f)->toPlainText();
    return int(mrCancel);
  });
  EXPECT_THROW(view_.Open(), EAbort);
  EXPECT_FALSE(view_.Active());
  EXPECT_EQ(shown, view_.QueryText() + " " + view_.OrderByText());

  // The composition's own text: fields labelled by column key, in order.
  scope.dialogs.answerModal([](QObject*) { return int(mrOk); });
  view_.Open();
  ASSERT_TRUE(view_.FieldsLabelled());
  for (int i = 0; i < view_.FieldCount(); ++i)
    EXPECT_EQ(view_.Fields(i)->DisplayLabel(), view_.ColumnKeys()[i]);
  view_.Close();

  // Another column count: the engine's names, all shown, no tags.
  scope.dialogs.answerModal([](QObject* f) {
    MemoOf(f)->setPlainText(QStringLiteral("SELECT ORDER_NO FROM ORDERS"));
    return int(mrOk);
  });
  view_.Open();
  ASSERT_EQ(view_.FieldCount(), 1);
  EXPECT_FALSE(view_.FieldsLabelled());
  EXPECT_EQ(view_.Fields(0)->DisplayLabel(), QStringLiteral("ORDER_NO"));
  EXPECT_TRUE(view_.Fields(0)->Visible());
}

// The last column key of a first open is marked hidden. On the extended reopen, that column's
// field is invisible, and every field takes its label and its tree item from ColumnLabels at the
// same position.
TEST_F(ViewOpening, HiddenColumnsAreInvisibleAndExtendedUsesTreeLabels) {
  view_.SetTableName(QStringLiteral("ORDERS"));
  view_.Open();
  const QString hidden = view_.ColumnKeys().last();
  view_.Close();
  view_.Lists().HiddenColumns << hidden;
  view_.SkipTreeRebuild = true;  // PrepareTree would empty HiddenColumns
  view_.SetExtended(true);
  view_.Open();
  // indexOf gives -1 when the key is missing, and the assertion stops the test before Fields(-1)
  // could be read.
  const int at = int(view_.ColumnKeys().indexOf(hidden));
  ASSERT_GE(at, 0);
  EXPECT_FALSE(view_.Fields(at)->Visible());
  for (int i = 0; i < view_.FieldCount(); ++i) {
    EXPECT_EQ(view_.Fields(i)->DisplayLabel(), view_.ColumnLabels()[i].text);
    EXPECT_EQ(view_.Fields(i)->Tag().value<QTreeWidgetItem*>(), view_.ColumnLabels()[i].item);
  }
}

TEST_F(ViewOpening, ColumnsTakeTheirTypesFromTheStructure) {
  // SQLite hands pictures over as bytes and memos as text; the grid and the
  // literals need the declared kinds, also for the masters' columns.
  view_.SetTableName(QStringLiteral("ORDERS"));
  view_.Open();
  const struct {
    const char* column;
    quint8 type;
  } cases[] = {{"t1.ORDER_DATE", ftDate}, {"t1.SHIPPED_AT", ftDateTime}, {"t2.NOTES", ftMemo},
               {"t5.PHOTO", ftGraphic},   {"t5.SHIFT_START", ftTime},    {"t1.PAID", ftBoolean}};
  // Each column is looked up by its alias-qualified key; t2 and t5 come from joined master tables,
  // so the check covers types taken from their structure too.
  for (const auto& c : cases) {
    const int at = int(view_.ColumnKeys().indexOf(QString::fromLatin1(c.column)));
    ASSERT_GE(at, 0) << c.column;
    EXPECT_EQ(view_.Fields(at)->DataType(), c.type) << c.column;
  }
}

// The constructor sets the driver and then calls CheckServerVersion. While the constructor body
// runs, the object's dynamic type is already TOldServerStruct, so the virtual GetServerVersion
// override returns the version passed in.
class TOldServerStruct : public TDBStruct {
 public:
  explicit TOldServerStruct(int version) : version_(version) {
    SetDriverName(QStringLiteral("MSSQL"));
    CheckServerVersion();
  }

 protected:
  int GetServerVersion() override { return version_; }
  int version_;
};

// Two message answers are queued for the dialogs the old server may raise. The refused
// SetOuterJoin(true) still fires OnSetOuterJoin once, leaves OuterJoin false, and shows the notice
// checked last.
TEST(ViewOptions, OuterJoinsAreRefusedOnAnOldMsSqlServerAndTheEventStillFires) {
  TScriptedDialogsScope scope;
  scope.dialogs.answerMessage(mrOk).answerMessage(mrOk);
  TOldServerStruct old(60);
  TStrandix view;
  view.SetDBStruct(&old);
  // This call runs before the handler is attached, so only the refused call is counted.
  view.SetOuterJoin(false);
  int events = 0;
  view.OnSetOuterJoin = [&](QObject*) { ++events; };
  view.SetOuterJoin(true);
  EXPECT_FALSE(view.OuterJoin());
  EXPECT_EQ(events, 1);
  EXPECT_EQ(scope.dialogs.texts().last(),
            QStringLiteral("Outer joins are not supported with MS SQL Server prior to version "
                           "6.5, inner joins will be used instead."));
  view.SetDBStruct(nullptr);
}

TEST(ViewOptions, SelectionShowTreeAndTheTreeWindow) {
  // A store of its own: no place kept by another test moves the tree window.
  QTemporaryDir store;
  // qgetenv returns a null array for an unset variable, so the destructor can tell "was unset"
  // from "was empty" and restore either.
  struct TStoreScope {
    QByteArray previous = qgetenv("STRANDIX_REGISTRY");
    explicit TStoreScope(const QString& path) { qputenv("STRANDIX_REGISTRY", path.toLocal8Bit()); }
    ~TStoreScope() {
      if (previous.isNull())
        qunsetenv("STRANDIX_REGISTRY");
      else
        qputenv("STRANDIX_REGISTRY", previous);
    }
  } storeScope(store.filePath("registry.sqlite"));
  TStrandix view;
  QStringList events;
  view.OnSetSelection = [&](QObject*) { events << "Selection"; };
  view.OnSetShowTree = [&](QObject*) { events << "ShowTree"; };
  view.OnSetShowSQL = [&](QObject*) { events << "ShowSQL"; };
  TCloseAction seen = TCloseAction::caNone;
  view.OnCloseTree = [&](QObject* window, TCloseAction& action) {
    EXPECT_EQ(window, view.TreeWindow());
    seen = action;
  };

  view.SetSelection(false);  // unchanged still fires
  view.SetShowSQL(false);    // unchanged: nothing
  EXPECT_EQ(events, QStringList{"Selection"});
  // Turning ShowTree off also clears Selection and hides the tree window.
  view.SetSelection(true);
  view.SetShowTree(false);
  EXPECT_FALSE(view.Selection());
  EXPECT_FALSE(view.TreeWindow()->isVisible());
  view.SetSelection(true);  // turns the tree back on
  EXPECT_TRUE(view.ShowTree());
  EXPECT_TRUE(view.TreeWindow()->isVisible());
  view.SetShowTree(false);
  view.SetShowTree(true);  // restores the saved Selection
  EXPECT_TRUE(view.Selection());

  // Closing the window by hand goes through OnCloseTree with caHide. It clears ShowTree and
  // Selection and fires the ShowTree event, as the setter does.
  events.clear();
  view.TreeWindow()->close();
  EXPECT_FALSE(view.ShowTree());
  EXPECT_FALSE(view.Selection());
  EXPECT_EQ(seen, TCloseAction::caHide);
  EXPECT_TRUE(events.contains("ShowTree"));

  // The tree window's place and make.
  EXPECT_EQ(view.TreeWindow()->size(), QSize(250, 200));
  EXPECT_TRUE(view.TreeWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(view.TreeWindow()->y(), 10);
  EXPECT_EQ(view.DownButton()->toolTip(), QStringLiteral("Move current node down"));
  EXPECT_EQ(view.UpButton()->toolTip(), QStringLiteral("Move current node up"));
  EXPECT_FALSE(view.UpButton()->icon().isNull());
  EXPECT_EQ(view.DownButton()->width(), 25);
  // With hints off, the move buttons lose their tool tips.
  view.SetShowHint(false);
  EXPECT_TRUE(view.UpButton()->toolTip().isEmpty());
}

// A normal Open fires OnBeforeOpen and OnAfterOpen once each, giving 2. An Open while Refreshing
// fires neither and recomposes the same query text.
TEST_F(ViewOpening, RefreshOpensQuietlyAndTableAliasIgnoresEmpty) {
  view_.SetTableName(QStringLiteral("ORDERS"));
  int before = 0, after = 0;
  view_.OnBeforeOpen = [&](TDataSet*) { ++before; };
  view_.OnAfterOpen = [&](TDataSet*) { ++after; };
  view_.Open();
  EXPECT_EQ(before + after, 2);
  const QString query = view_.QueryText();
  view_.Close();
  view_.Refreshing = true;
  view_.Open();
  view_.Refreshing = false;
  EXPECT_EQ(before + after, 2) << "a refresh fires its own events";
  EXPECT_EQ(view_.QueryText(), query);
  view_.Close();

  // TableAlias falls back to the table name. An empty alias is ignored. A given alias is shown
  // only while Extended is on; turning it off returns the table name again.
  EXPECT_EQ(view_.TableAlias(), QStringLiteral("ORDERS"));
  view_.SetTableAlias(QString());
  view_.SetExtended(true);
  EXPECT_EQ(view_.TableAlias(), QStringLiteral("ORDERS"));
  view_.SetTableAlias(QStringLiteral("Orders of customers"));
  EXPECT_EQ(view_.TableAlias(), QStringLiteral("Orders of customers"));
  view_.SetExtended(false);
  EXPECT_EQ(view_.TableAlias(), QStringLiteral("ORDERS"));
}

// Changing the table of an open view raises EDatabaseError and leaves the old name in place.
TEST_F(ViewOpening, AnOpenViewRefusesANewTable) {
  view_.SetTableName(QStringLiteral("ORDERS"));
  view_.Open();
  EXPECT_THROW(view_.SetTableName(QStringLiteral("ITEMS")), EDatabaseError);
  EXPECT_EQ(view_.TableName(), QStringLiteral("ORDERS"));
}

}  // namespace
}  // namespace strandix
