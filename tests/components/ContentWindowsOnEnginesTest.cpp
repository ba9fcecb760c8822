// Content windows on each engine: a memo read by its own table's row (the
// root's, a master's, a self-referencing master's), edited as a person
// types and saved when its window closes; a picture window that follows
// the view's current row and describes bytes it cannot draw; the windows
// ending, saved, before the view's rows go; and a table with no way to
// single out a row showing its memo read-only, saying why.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtTest/QTest>
#include <memory>

#include "components/browse/MemoWindow.h"
#include "components/browse/PictureWindow.h"
#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/editing/EditForm.h"
#include "components/editing/LookupSection.h"
#include "components/model/TreeNode.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/seam/Dialogs.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/FormSections.h"
#include "tests/common/GridClicks.h"
#include "tests/common/QStringPrinting.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/components/FreshEngineDatabase.h"

namespace strandix::testing {
namespace {

// A memo's text that every engine's memo type takes (PostgreSQL's is JSON).
QString Memo(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QByteArray PngBytes(const QColor& color, int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

const QByteArray kNoPicture = QByteArrayLiteral("%PDF-1.4 not a picture at all");

QString MemoTextOf(const QVariant& value) {
  return value.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                        : value.toString();
}

void DeleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class ContentWindowsOnEngines : public ::testing::TestWithParam<TDbEngine> {
 protected:
  void SetUp() override {
    engine_ = GetParam();
    STRANDIX_REQUIRE_DB_ENGINE(engine_, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    ConnectFreshDatabase(engine_, facts, QStringLiteral("strandix_content"), dir_.path(), dbs_);
    if (HasFatalFailure()) return;
    const QString memo = engine_ == TDbEngine::SQLite       ? "MEMO"
                         : engine_ == TDbEngine::PostgreSQL ? "JSON"
                         : engine_ == TDbEngine::MariaDB    ? "LONGTEXT"
                                                            : "BLOB SUB_TYPE TEXT";
    const QString picture = engine_ == TDbEngine::SQLite       ? "GRAPHIC"
                            : engine_ == TDbEngine::PostgreSQL ? "BYTEA"
                            : engine_ == TDbEngine::MariaDB    ? "LONGBLOB"
                                                               : "BLOB SUB_TYPE BINARY";
    RunDdl(dbs_, {"CREATE TABLE " + N("cmast") + " (" + N("id") +
                      " INTEGER NOT NULL PRIMARY KEY, " + N("note") + " " + memo + ")",
                  "CREATE TABLE " + N("cnote") + " (" + N("id") +
                      " INTEGER NOT NULL PRIMARY KEY, " + N("mast_id") + " INTEGER REFERENCES " +
                      N("cmast") + " (" + N("id") + "), " + N("boss_id") + " INTEGER REFERENCES " +
                      N("cnote") + " (" + N("id") + "), " + N("label") + " VARCHAR(20), " +
                      N("note") + " " + memo + ", " + N("pic") + " " + picture + ")",
                  "CREATE TABLE " + N("cbare") + " (" + N("k") + " INTEGER, " + N("note") + " " +
                      memo + ")"});
    if (HasFatalFailure()) return;
    InsertRow(dbs_, N("cmast"), {10, Memo("master ten")});
    InsertRow(dbs_, N("cmast"), {20, Memo("master twenty")});
    InsertRow(dbs_, N("cnote"), {2, 20, QVariant(), "boss", Memo("root two"), kNoPicture});
    InsertRow(dbs_, N("cnote"), {1, 10, 2, "worker", Memo("root one"), PngBytes(Qt::red, 4)});
    InsertRow(dbs_, N("cbare"), {1, Memo("same")});
    InsertRow(dbs_, N("cbare"), {1, Memo("same")});
    dbs_.SetTables(dbs_.ReadStructure());
    dbs_.MarkLinkKeys();
    view_.setObjectName(QStringLiteral("Strandix1"));
    view_.SetDBStruct(&dbs_);
    view_.SetPopupMenu(&menu_);
    view_.SetShowTree(false);
  }
  void TearDown() override {
    view_.Close();
    DeleteLaterNow();
    view_.SetDBStruct(nullptr);
    qunsetenv("STRANDIX_REGISTRY");
  }
  QString N(const char* name) const { return DdlName(engine_, QString::fromLatin1(name)); }
  // Opens table standing on the row whose id is id.
  void Open(const char* table, int id = 0) {
    view_.SetTableName(QString::fromLatin1(table));
    view_.Open();
    if (id) {
      ASSERT_TRUE(view_.Locate(QStringLiteral("id"), id));
    }
  }
  // The view's field of field in the table under alias: t1 for the root,
  // else the first other alias that stands for table.
  TField* FieldOf(const QString& table, const char* field, bool root) const {
    for (const QString& key : view_.ColumnKeys()) {
      const QString alias = AliasOfColumn(key);
      if (FieldOfColumn(key) != QLatin1String(field) || view_.TableOfAlias(alias) != table ||
          (alias == QLatin1String("t1")) != root)
        continue;
      return view_.Fields(view_.ColumnPosition(key));
    }
    return nullptr;
  }
  TMemoWindow* OpenMemo(TField* field) {
    EXPECT_NE(field, nullptr);
    if (!field) return nullptr;
    view_.OpenContentWindow(field, nullptr);
    return qobject_cast<TMemoWindow*>(view_.ContentWindowOf(field->Index()));
  }
  // Replaces the whole text as a person would: select all, type.
  static void TypeInto(TMemoWindow* window, const QString& text) {
    window->Editor()->selectAll();
    QTest::keyClicks(window->Editor(), text);
  }
  QString NoteOf(const char* table, int id) {
    std::unique_ptr<TCursor> c = dbs_.OpenCursor("SELECT " + N("note") + " FROM " + N(table) +
                                                 " WHERE " + N("id") + " = " + QString::number(id));
    QVector<QVariant> row;
    const bool found = c->fetch(row);
    c->close();
    if (!found) return QStringLiteral("(no row)");
    return row[0].metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(row[0].toByteArray())
                                                           : row[0].toString();
  }

  // The messages and questions the person saw.
  int Questions() const {
    int n = 0;
    for (const ScriptedDialogs::Asked& a : scope_.dialogs.asked())
      n += a.kind == ScriptedDialogs::Kind::Message || a.kind == ScriptedDialogs::Kind::MessageDlg;
    return n;
  }

  TDbEngine engine_ = TDbEngine::SQLite;
  QTemporaryDir dir_;
  TDBStruct dbs_;
  QMenu menu_;
  TStrandix view_;
  TScriptedDialogsScope scope_;
};

// The root's memo, the master's and the self-referencing master's have one
// field name; each window reads and writes its own table's row, the row
// its alias joined, and nothing else.
TEST_P(ContentWindowsOnEngines, MemosOfRootAndMastersReadAndSavedOnTheirOwnRows) {
  Open("cnote", 1);
  struct TCase {
    TField* field;
    const char* table;
    int id;
    QString before, after;
  };
  const TCase cases[] = {
      {FieldOf("cnote", "note", true), "cnote", 1, Memo("root one"), Memo("root one, edited")},
      {FieldOf("cmast", "note", false), "cmast", 10, Memo("master ten"), Memo("master, edited")},
      {FieldOf("cnote", "note", false), "cnote", 2, Memo("root two"), Memo("boss, edited")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.table + std::string(" ") + std::to_string(c.id));
    TMemoWindow* window = OpenMemo(c.field);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), c.field->FieldName());
    EXPECT_EQ(window->Text(), c.before);
    EXPECT_FALSE(window->Editor()->isReadOnly()) << window->NoteLabel()->text().toStdString();
    TypeInto(window, c.after);
    EXPECT_TRUE(window->Modified());
    EXPECT_TRUE(window->close());
    DeleteLaterNow();
    EXPECT_EQ(view_.ContentWindowOf(c.field->Index()), nullptr);
    EXPECT_EQ(NoteOf(c.table, c.id), c.after);
  }
  EXPECT_EQ(NoteOf("cmast", 20), Memo("master twenty"));
  EXPECT_EQ(Questions(), 0) << scope_.dialogs.texts().join('\n').toStdString();

  // Closing without a change writes nothing (the engine keeps a change
  // made behind the window's back).
  TMemoWindow* window = OpenMemo(FieldOf("cmast", "note", false));
  ASSERT_NE(window, nullptr);
  RunDdl(dbs_, {"UPDATE " + N("cmast") + " SET " + N("note") + " = '\"elsewhere\"'"});
  EXPECT_TRUE(window->close());
  EXPECT_EQ(NoteOf("cmast", 10), Memo("elsewhere"));
}

// A saved memo shows in the grid at once, in every row held that shows its
// table's row: the root's own, or a master's in each of its dependents'
// rows, and in no other; an empty memo filled in no longer shows as empty.
TEST_P(ContentWindowsOnEngines, ASavedMemoShowsInEveryRowThatShowsItsRow) {
  InsertRow(dbs_, N("cnote"), {3, 10, QVariant(), "empty", QVariant(), QVariant()});
  Open("cnote", 3);
  TField* own = FieldOf("cnote", "note", true);
  TField* master = FieldOf("cmast", "note", false);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(master, nullptr);
  TDataSetModel grid;
  grid.SetDataSet(&view_);
  const auto shown = [&](TField* field, int row) {
    return grid.data(grid.index(row, grid.ColumnOfField(field))).toString();
  };
  const int here = view_.RecNo() - 1;
  ASSERT_EQ(shown(own, here), QStringLiteral("(memo)"));

  TMemoWindow* window = OpenMemo(own);
  ASSERT_NE(window, nullptr);
  TypeInto(window, Memo("now written"));
  ASSERT_TRUE(window->close());
  DeleteLaterNow();
  EXPECT_EQ(shown(own, here), QStringLiteral("(MEMO)"));
  EXPECT_EQ(MemoTextOf(own->ValueAt(here)), Memo("now written"));

  window = OpenMemo(master);
  ASSERT_NE(window, nullptr);
  TypeInto(window, Memo("ten, again"));
  ASSERT_TRUE(window->close());
  DeleteLaterNow();
  const TField* mastId = FieldOf("cnote", "mast_id", true);
  ASSERT_NE(mastId, nullptr);
  for (int row = 0; row < view_.RecordCount(); ++row) {
    SCOPED_TRACE(row);
    const bool ofTen = mastId->ValueAt(row).toInt() == 10;
    EXPECT_EQ(MemoTextOf(master->ValueAt(row)) == Memo("ten, again"), ofTen);
  }
  EXPECT_EQ(NoteOf("cmast", 20), Memo("master twenty"));
}

// A megabyte of text in one paragraph comes and goes whole.
TEST_P(ContentWindowsOnEngines, AMegabyteMemoIsReadAndSavedWhole) {
  const QString big = Memo(QString(1 << 20, QLatin1Char('m')) + QStringLiteral(" end"));
  InsertRow(dbs_, N("cmast"), {30, big});
  InsertRow(dbs_, N("cnote"), {3, 30, QVariant(), "big", big, QVariant()});
  Open("cnote", 3);
  TMemoWindow* window = OpenMemo(FieldOf("cnote", "note", true));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Text(), big);
  window->Editor()->moveCursor(QTextCursor::End);
  QTest::keyClick(window->Editor(), Qt::Key_Backspace);
  QTest::keyClicks(window->Editor(), QStringLiteral("!\""));
  EXPECT_TRUE(window->close());
  EXPECT_EQ(NoteOf("cnote", 3), big.chopped(1) + QStringLiteral("!\""));
}

// One window per field: a second click opens nothing, the field's node says
// its window is open until it closes, then a click opens a new one. A
// string cell opens nothing; the grid's own click reaches the view.
TEST_P(ContentWindowsOnEngines, OneWindowPerFieldAndNoneForAString) {
  Open("cnote", 1);
  TField* label = FieldOf("cnote", "label", true);
  ASSERT_NE(label, nullptr);
  view_.OpenContentWindow(label, nullptr);
  EXPECT_EQ(view_.ContentWindowOf(label->Index()), nullptr);

  TField* note = FieldOf("cnote", "note", true);
  TTVNode* node = TTreeViewCheck::NodeOf(note->Tag().value<QTreeWidgetItem*>());
  ASSERT_NE(node, nullptr);
  TMemoWindow* first = OpenMemo(note);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(node->ContentOpen);
  TypeInto(first, Memo("typed, kept"));
  EXPECT_EQ(OpenMemo(note), first) << "the window open stays the only one";
  EXPECT_EQ(first->Text(), Memo("typed, kept"));
  first->close();
  EXPECT_FALSE(node->ContentOpen) << "a closed window is let go at once";
  EXPECT_EQ(view_.ContentWindowOf(note->Index()), nullptr);
  DeleteLaterNow();

  TDBGrid grid;
  TDataSource source;
  source.SetDataSet(&view_);
  grid.SetDataSource(&source);
  grid.OnCellClick = [this, &grid](TDBGrid*, TField* field) {
    view_.OpenContentWindow(field, &grid);
  };
  grid.resize(900, 300);
  grid.show();
  const QModelIndex cell =
      grid.Model()->index(view_.RecNo() - 1, GridColumnOfField(&grid, note->Index()));
  grid.scrollTo(cell);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
  auto* second = qobject_cast<TMemoWindow*>(view_.ContentWindowOf(note->Index()));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->Text(), Memo("typed, kept"));
  EXPECT_EQ(second->parentWidget(), &grid);
  view_.Close();
}

// The picture shown is the current row's, whichever way the row moves;
// bytes no reader takes are described and can be saved to a file.
TEST_P(ContentWindowsOnEngines, PictureWindowFollowsTheCurrentRow) {
  Open("cnote", 1);
  TField* pic = FieldOf("cnote", "pic", true);
  ASSERT_NE(pic, nullptr);
  view_.OpenContentWindow(pic, nullptr);
  auto* window = qobject_cast<TPictureWindow*>(view_.ContentWindowOf(pic->Index()));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Image().size(), QSize(4, 4));
  EXPECT_EQ(window->Image().pixelColor(1, 1), QColor(Qt::red));

  ASSERT_TRUE(view_.Locate(QStringLiteral("id"), 2));
  EXPECT_TRUE(window->Image().isNull());
  EXPECT_EQ(window->Bytes(), kNoPicture);
  EXPECT_TRUE(window->NoteLabel()->text().contains(
      QStringLiteral("29 bytes, beginning 25 50 44 46 2D 31 2E 34")))
      << window->NoteLabel()->text().toStdString();
  const QString saved = dir_.filePath(QStringLiteral("saved.bin"));
  scope_.dialogs.answerSaveFile(saved);
  window->SaveButton()->click();
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), kNoPicture);

  view_.First();
  EXPECT_EQ(view_.FieldByName(QStringLiteral("id"))->AsVariant().toInt(), 1);
  EXPECT_EQ(window->Image().size(), QSize(4, 4));
  view_.Next();
  EXPECT_TRUE(window->Image().isNull());
}

// The view's rows go (a refresh, another table, closing) with an edited
// memo open: the change is saved first and the window goes. A change
// that cannot be saved is said, and the person keeps the text in a
// window that no longer belongs to a row, or lets it go.
TEST_P(ContentWindowsOnEngines, ClosingTheViewSavesOrAsksFirst) {
  Open("cnote", 1);
  TMemoWindow* window = OpenMemo(FieldOf("cmast", "note", false));
  ASSERT_NE(window, nullptr);
  QPointer<TMemoWindow> watched(window);
  TypeInto(window, Memo("saved by the refresh"));
  view_.SavePosition();
  view_.RefreshTable();
  DeleteLaterNow();
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(NoteOf("cmast", 10), Memo("saved by the refresh"));

  window = OpenMemo(FieldOf("cnote", "note", true));
  ASSERT_NE(window, nullptr);
  watched = window;
  TypeInto(window, Memo("saved by another table"));
  view_.Close();
  view_.SetTableName(QStringLiteral("cmast"));
  DeleteLaterNow();
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(NoteOf("cnote", 1), Memo("saved by another table"));

  // The row is deleted behind the window's back: no row changes.
  for (const int answer : {int(mrNo), int(mrYes)}) {
    SCOPED_TRACE(answer == mrNo ? "kept" : "let go");
    InsertRow(dbs_, N("cmast"), {40 + answer, Memo("doomed")});
    view_.Close();
    view_.SetTableName(QStringLiteral("cmast"));
    view_.Open();
    ASSERT_TRUE(view_.Locate(QStringLiteral("id"), 40 + answer));
    window = OpenMemo(FieldOf("cmast", "note", true));
    ASSERT_NE(window, nullptr);
    watched = window;
    const int fieldIndex = window->FieldIndex();  // the window may be gone below
    TypeInto(window, Memo("nowhere to go"));
    RunDdl(dbs_, {"DELETE FROM " + N("cmast") + " WHERE " + N("id") + " = " +
                  QString::number(40 + answer)});
    scope_.dialogs.answerMessage(answer);
    view_.Close();
    DeleteLaterNow();
    ASSERT_EQ(Questions(), 1 + (answer == mrYes ? 1 : 0));
    const QString asked = scope_.dialogs.asked().last().text;
    EXPECT_TRUE(asked.startsWith(QStringLiteral("The change to note could not be saved:")))
        << asked.toStdString();
    EXPECT_EQ(view_.ContentWindowOf(fieldIndex), nullptr);
    if (answer == mrNo) {
      ASSERT_FALSE(watched.isNull());
      EXPECT_TRUE(watched->Detached());
      EXPECT_TRUE(watched->Editor()->isReadOnly());
      EXPECT_EQ(watched->Text(), Memo("nowhere to go"));
      EXPECT_TRUE(watched->close()) << "a detached window asks nothing more";
      DeleteLaterNow();
    } else {
      EXPECT_TRUE(watched.isNull());
    }
  }
  EXPECT_EQ(scope_.dialogs.unanswered(), 0);
}

// Without a key, a memo is saved on one row alone, found by the engine's
// row identity; an engine without one shows the text read-only and says
// why.
TEST_P(ContentWindowsOnEngines, KeylessTableSavesOneRowOrIsReadOnly) {
  Open("cbare");
  TMemoWindow* window = OpenMemo(FieldOf("cbare", "note", true));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Text(), Memo("same"));
  if (engine_ == TDbEngine::MariaDB) {
    EXPECT_TRUE(window->Editor()->isReadOnly());
    EXPECT_TRUE(window->NoteLabel()->text().contains(QStringLiteral("no primary or unique key")))
        << window->NoteLabel()->text().toStdString();
    TypeInto(window, Memo("typed"));
    EXPECT_TRUE(window->close());
    return;
  }
  EXPECT_FALSE(window->Editor()->isReadOnly()) << window->NoteLabel()->text().toStdString();
  TypeInto(window, Memo("one of two"));
  EXPECT_TRUE(window->close());
  std::unique_ptr<TCursor> c = dbs_.OpenCursor("SELECT " + N("note") + " FROM " + N("cbare"));
  QStringList notes;
  QVector<QVariant> row;
  while (c->fetch(row))
    notes << (row[0].metaType().id() == QMetaType::QByteArray
                  ? QString::fromUtf8(row[0].toByteArray())
                  : row[0].toString());
  c->close();
  notes.sort();
  EXPECT_EQ(notes, (QStringList{Memo("one of two"), Memo("same")}));
}

// A master grid of the record edit form opens its memo over the form, and
// the form's end saves it.
TEST_P(ContentWindowsOnEngines, LookupGridOpensMemoSavedWhenTheFormEnds) {
  Open("cnote", 1);
  scope_.dialogs.answerModal([&](QObject* object) {
    auto* form = qobject_cast<TEditForm*>(object);
    TLookupSection* master = SectionOf(form, "mast_id");
    if (!master) return int(mrCancel);
    TStrandix* lookup = master->LookupView();
    EXPECT_TRUE(lookup->Locate(QStringLiteral("id"), 20));
    TField* note = lookup->FindField(QStringLiteral("note"));
    EXPECT_NE(note, nullptr);
    if (!note) return int(mrCancel);
    TDBGrid* grid = master->Grid();
    const QModelIndex cell =
        grid->Model()->index(lookup->RecNo() - 1, GridColumnOfField(grid, note->Index()));
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    auto* window = qobject_cast<TMemoWindow*>(lookup->ContentWindowOf(note->Index()));
    EXPECT_NE(window, nullptr);
    if (!window) return int(mrCancel);
    EXPECT_EQ(window->parentWidget(), form);
    EXPECT_EQ(window->Text(), Memo("master twenty"));
    TypeInto(window, Memo("twenty, from the form"));
    form->reject();
    return form->result();
  });
  view_.UpdateRecord();
  DeleteLaterNow();
  EXPECT_EQ(NoteOf("cmast", 20), Memo("twenty, from the form"));
  EXPECT_EQ(NoteOf("cnote", 1), Memo("root one"));
}

TEST_P(ContentWindowsOnEngines, AMemoKeptUnsavedOutlivesTheFormItWasOpenedFrom) {
  // The master row goes behind the window's back: the save fails, the
  // person keeps the text, and the window must not go with the form.
  InsertRow(dbs_, N("cmast"), {60, Memo("doomed")});  // no row refers to it
  Open("cnote", 1);
  QPointer<TMemoWindow> kept;
  scope_.dialogs.answerModal([&](QObject* object) {
    auto* form = qobject_cast<TEditForm*>(object);
    TLookupSection* master = SectionOf(form, "mast_id");
    if (!master) return int(mrCancel);
    TStrandix* lookup = master->LookupView();
    EXPECT_TRUE(lookup->Locate(QStringLiteral("id"), 60));
    TField* note = lookup->FindField(QStringLiteral("note"));
    if (!note) return int(mrCancel);
    TDBGrid* grid = master->Grid();
    const QModelIndex cell =
        grid->Model()->index(lookup->RecNo() - 1, GridColumnOfField(grid, note->Index()));
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    kept = qobject_cast<TMemoWindow*>(lookup->ContentWindowOf(note->Index()));
    EXPECT_FALSE(kept.isNull());
    if (kept.isNull()) return int(mrCancel);
    TypeInto(kept, Memo("typed, then the row went"));
    RunDdl(dbs_, {"DELETE FROM " + N("cmast") + " WHERE " + N("id") + " = 60"});
    scope_.dialogs.answerMessage(mrNo);  // "Close the window and lose the change?"
    form->reject();
    return form->result();
  });
  view_.UpdateRecord();
  DeleteLaterNow();
  ASSERT_FALSE(kept.isNull()) << "the unsaved text went with the form";
  EXPECT_TRUE(kept->Detached());
  EXPECT_EQ(kept->Text(), Memo("typed, then the row went"));
  EXPECT_TRUE(kept->close());
  DeleteLaterNow();
  EXPECT_TRUE(kept.isNull());
  EXPECT_EQ(scope_.dialogs.unanswered(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ContentWindowsOnEngines,
                         ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL,
                                           TDbEngine::MariaDB, TDbEngine::Firebird),
                         [](const auto& info) { return std::string(DbEngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
