/*
 * Checks the option properties of TDBStruct and how it notifies the views attached to it and its
 * event handlers. A table of options pairs each setter and getter with its default, its event and
 * the call a view receives. From that table the tests check the defaults, that nothing happens
 * when the value is unchanged, and that on a change the views are told before the event is raised.
 * Other tests cover ShowAllTables, which raises its event even when unchanged, the registering and
 * detaching of views, the table list with aliases and hidden tables, and the server version check.
 * That check switches outer joins off for old MSSQL servers, using a subclass that answers with a
 * set version.
 */
#include <gtest/gtest.h>

#include <functional>

#include "HandModel.h"
#include "StructureTestSupport.h"

using namespace strandix;
using namespace strandix::testing;

namespace {

// One row per boolean option. event and viewCall may be null for an option that raises no event or
// passes nothing to a view.
struct TOption {
  const char* name;
  bool initial;
  std::function<void(TDBStruct&, bool)> set;
  std::function<bool(const TDBStruct&)> get;
  TNotifyEvent TDBStruct::*event;  // nullptr: raises none
  const char* viewCall;            // nullptr: passes nothing to a view's setter
};

QList<TOption> Options() {
  // ShowHint is the only option in the table that raises no event.
  return {
      {"Extended", false, &TDBStruct::SetExtended, &TDBStruct::Extended, &TDBStruct::OnSetExtended,
       "SetExtended"},
      {"ShowForeignKeyFields", true, &TDBStruct::SetShowForeignKeyFields,
       &TDBStruct::ShowForeignKeyFields, &TDBStruct::OnSetShowForeign, "SetShowForeignKeyFields"},
      {"ShowHint", true, &TDBStruct::SetShowHint, &TDBStruct::ShowHint, nullptr, "SetShowHint"},
      {"ShowPrimaryKeyFields", true, &TDBStruct::SetShowPrimaryKeyFields,
       &TDBStruct::ShowPrimaryKeyFields, &TDBStruct::OnSetShowPrimary, "SetShowPrimaryKeyFields"},
      {"ShowSQL", false, &TDBStruct::SetShowSQL, &TDBStruct::ShowSQL, &TDBStruct::OnSetShowSQL,
       "SetShowSQL"},
      {"OuterJoin", true, &TDBStruct::SetOuterJoin, &TDBStruct::OuterJoin,
       &TDBStruct::OnSetOuterJoin, "SetOuterJoin"},
      {"PreFiltered", false, &TDBStruct::SetPreFiltered, &TDBStruct::PreFiltered,
       &TDBStruct::OnSetPrefiltered, "SetPreFiltered"},
      {"Selection", false, &TDBStruct::SetSelection, &TDBStruct::Selection,
       &TDBStruct::OnSetSelection, "SetSelection"},
      {"ShowTree", true, &TDBStruct::SetShowTree, &TDBStruct::ShowTree, &TDBStruct::OnSetShowTree,
       "SetShowTree"},
      {"TreeLocked", false, &TDBStruct::SetTreeLocked, &TDBStruct::TreeLocked,
       &TDBStruct::OnSetTreeLock, "SetTreeLocked"},
  };
}

// Records every event of a component by name.
QStringList* AttachEventLog(TDBStruct& s) {
  // The caller owns the list, and the tests wrap it in unique_ptr. The handlers keep a raw pointer
  // to it, so the list must outlive every event raised on s.
  auto* log = new QStringList;
  const QList<QPair<const char*, TNotifyEvent TDBStruct::*>> events{
      {"OnSetExtended", &TDBStruct::OnSetExtended},
      {"OnSetOuterJoin", &TDBStruct::OnSetOuterJoin},
      {"OnSetPrefiltered", &TDBStruct::OnSetPrefiltered},
      {"OnSetShowAllTables", &TDBStruct::OnSetShowAllTables},
      {"OnSetShowPrimary", &TDBStruct::OnSetShowPrimary},
      {"OnSetShowForeign", &TDBStruct::OnSetShowForeign},
      {"OnSetSelection", &TDBStruct::OnSetSelection},
      {"OnSetShowSQL", &TDBStruct::OnSetShowSQL},
      {"OnSetShowTree", &TDBStruct::OnSetShowTree},
      {"OnSetTreeLock", &TDBStruct::OnSetTreeLock},
      {"OnChangeTableProp", &TDBStruct::OnChangeTableProp},
  };
  for (const auto& e : events) {
    const QString name = e.first;
    TDBStruct* self = &s;
    // Each handler logs its event name, and marks the entry when the sender is not the component
    // itself, so a test that compares names also checks the sender.
    s.*(e.second) = [log, name, self](QObject* sender) {
      log->append(sender == self ? name : name + "(wrong sender)");
    };
  }
  return log;
}

class Options_ : public ::testing::Test {
 protected:
  TPrivateFiles files;
};

}  // namespace

TEST_F(Options_, InitialValues) {
  TDBStruct s;
  for (const TOption& o : Options()) EXPECT_EQ(o.get(s), o.initial) << o.name;
  EXPECT_FALSE(s.ShowAllTables());
  EXPECT_EQ(s.Release(), 1);
  // ServerVersion stays 0 until CheckServerVersion stores a value queried for the MSSQL dialect.
  EXPECT_EQ(s.SubRelease(), 43);
  EXPECT_EQ(s.ServerVersion(), 0);
  EXPECT_TRUE(s.CacheKey().isEmpty());
  EXPECT_TRUE(s.Dialect().isEmpty());
  EXPECT_FALSE(s.ConnectPending());
  EXPECT_EQ(s.Tables(), nullptr);
}

TEST_F(Options_, EachSetterPassesOnThenRaisesItsEventOnlyOnChange) {
  for (const TOption& o : Options()) {
    TDBStruct s;
    std::unique_ptr<QStringList> log(AttachEventLog(s));
    TRecordingView v1, v2;
    v1.SetDBStruct(&s);
    v2.SetDBStruct(&s);
    // The logs are cleared after registering, so only calls caused by the setter are compared.
    v1.calls.clear();
    v2.calls.clear();
    // The view is told before the event is raised.
    if (o.event)
      s.*(o.event) = [&](QObject*) {
        log->append(QStringLiteral("event after %1 calls").arg(v1.calls.size() + v2.calls.size()));
      };

    // Setting the value the option already has reaches neither the views nor the handlers.
    o.set(s, o.initial);  // unchanged: nothing at all
    EXPECT_TRUE(log->isEmpty()) << o.name;
    EXPECT_TRUE(v1.calls.isEmpty()) << o.name;

    o.set(s, !o.initial);
    EXPECT_EQ(o.get(s), !o.initial) << o.name;
    // The bool is formatted as an integer, so a call reads, for example, "SetShowSQL(1)".
    const QString call = QStringLiteral("%1(%2)").arg(o.viewCall).arg(!o.initial);
    EXPECT_EQ(v1.calls, QStringList{call}) << o.name;
    EXPECT_EQ(v2.calls, QStringList{call}) << o.name;
    if (o.event)
      EXPECT_EQ(*log, QStringList{"event after 2 calls"}) << o.name;
    else
      EXPECT_TRUE(log->isEmpty()) << o.name;
  }
}

TEST_F(Options_, EventsNameTheComponentAsSender) {
  TDBStruct s;
  std::unique_ptr<QStringList> log(AttachEventLog(s));
  s.SetShowSQL(true);
  s.SetTreeLocked(true);
  s.SetPreFiltered(true);
  s.SetShowAllTables(true);
  EXPECT_EQ(*log, (QStringList{"OnSetShowSQL", "OnSetTreeLock", "OnSetPrefiltered",
                               "OnSetShowAllTables"}));
}

// Unlike the other options, ShowAllTables raises its event even when the value does not change,
// and a change rebuilds only the views that show a table.
TEST_F(Options_, ShowAllTablesRaisesAlsoWhenUnchangedAndRebuildsViewsWithATable) {
  TDBStruct s;
  std::unique_ptr<QStringList> log(AttachEventLog(s));
  TRecordingView withTable("ORDERS"), without;
  withTable.SetDBStruct(&s);
  without.SetDBStruct(&s);
  withTable.calls.clear();
  without.calls.clear();

  s.SetShowAllTables(false);  // unchanged: the event only
  EXPECT_EQ(*log, QStringList{"OnSetShowAllTables"});
  EXPECT_TRUE(withTable.calls.isEmpty());

  s.SetShowAllTables(true);
  EXPECT_TRUE(s.ShowAllTables());
  EXPECT_EQ(withTable.calls, QStringList{"RebuildNavigationEntries"});
  EXPECT_TRUE(without.calls.isEmpty());
  // One event per call: one for the unchanged call and one for the change.
  EXPECT_EQ(log->size(), 2);
}

TEST_F(Options_, ViewsRegisterInOrderAndAreDetachedWhenTheComponentGoes) {
  TRecordingView a, b;
  {
    TDBStruct s, other;
    a.SetDBStruct(&s);
    b.SetDBStruct(&s);
    // Views are kept in the order they registered; registering with another component takes a view
    // out of the first component's list.
    EXPECT_EQ(s.Views(), (QList<IStructureView*>{&a, &b}));
    b.SetDBStruct(&other);  // leaves the first component for the second
    EXPECT_EQ(s.Views(), (QList<IStructureView*>{&a}));
    EXPECT_EQ(other.Views(), (QList<IStructureView*>{&b}));
    a.calls.clear();
    b.calls.clear();
  }
  // Destroying a component detaches each of its views, which is seen as a single SetDBStruct(none)
  // call and a null dbStruct.
  EXPECT_EQ(a.calls, QStringList{"SetDBStruct(none)"});
  EXPECT_EQ(b.calls, QStringList{"SetDBStruct(none)"});
  EXPECT_EQ(a.dbStruct(), nullptr);
}

TEST_F(Options_, DisconnectingClosesEveryViewAndEmptiesItsTree) {
  TDBStruct s;
  TRecordingView a, b("ORDERS");
  a.SetDBStruct(&s);
  b.SetDBStruct(&s);
  a.calls.clear();
  b.calls.clear();
  // The component was never connected, yet every view, with or without a table, is still closed
  // and then has its tree cleared.
  s.SetConnected(false);
  // A view's rows come through the connection: it closes before it goes.
  EXPECT_EQ(a.calls, (QStringList{"CloseView", "ClearTreeItems"}));
  EXPECT_EQ(b.calls, (QStringList{"CloseView", "ClearTreeItems"}));
}

TEST_F(Options_, TableListWithAliasesAndHiddenTables) {
  TDBStruct s;
  s.SetTables(BuildModel(SampleFacts()));  // CUSTOMER, PART, ORDERS, ITEMS
  s.MarkLinkKeys();
  TDepTableNode* customer = s.FindTable("CUSTOMER");
  Attach(customer->Tree, BuildTreeByHand(s, customer, 0));
  customer->Tree->name = "Clients";  // an alias
  TDepTableNode* part = s.FindTable("PART");
  Attach(part->Tree, BuildTreeByHand(s, part, 0));
  part->Tree->StateIndex = nsTableHidden;
  TDepTableNode* orders = s.FindTable("ORDERS");
  Attach(orders->Tree, BuildTreeByHand(s, orders, 0));  // a tree, no alias

  QStringList list;
  // The list is filled again on each call, not appended to, since the same list is reused below.
  // PART is left out because its tree is marked hidden.
  s.GetTableList(list);
  EXPECT_EQ(list, (QStringList{"CUSTOMER", "ORDERS", "ITEMS"}));
  s.SetExtended(true);
  s.GetTableList(list);
  // Aliases replace table names only in Extended mode; ORDERS has a tree but no alias, and ITEMS
  // has no tree, so both keep their names.
  EXPECT_EQ(list, (QStringList{"Clients", "ORDERS", "ITEMS"}));
  s.SetShowAllTables(true);
  s.GetTableList(list);
  EXPECT_EQ(list, (QStringList{"Clients", "PART", "ORDERS", "ITEMS"}));

  EXPECT_EQ(s.DisplayToTableName("Clients"), "CUSTOMER");
  EXPECT_EQ(s.DisplayToTableName("CUSTOMER"), "CUSTOMER");
  EXPECT_EQ(s.DisplayToTableName("ITEMS"), "ITEMS");
  // Display names are matched with case, and a name that matches none is returned unchanged.
  EXPECT_EQ(s.DisplayToTableName("clients"), "clients");  // compared with case

  EXPECT_TRUE(TDBStruct::IsHiddenTable(part));
  EXPECT_FALSE(TDBStruct::IsHiddenTable(customer));
  EXPECT_FALSE(TDBStruct::IsHiddenTable(s.FindTable("ITEMS")));  // no tree: shown
}

namespace {
// Answers the version query with a set value and counts the calls, so tests can see whether the
// query ran at all.
class TStubVersionStruct : public TDBStruct {
 public:
  int version = 0;
  int queries = 0;

 protected:
  int GetServerVersion() override {
    ++queries;
    return version;
  }
};
}  // namespace

TEST_F(Options_, OldSqlServerSwitchesOuterJoinsOff) {
  TRecordingDialogs dialogs;
  TStubVersionStruct s;
  std::unique_ptr<QStringList> log(AttachEventLog(s));
  TRecordingView view;
  view.SetDBStruct(&s);
  view.calls.clear();
  // Without connection parameters, only the dialect is stored and the cache key stays empty.
  s.SetDriverName("MSSQL");  // no parameters: only the dialect is recorded
  EXPECT_EQ(s.Dialect(), "MSSQL");
  EXPECT_TRUE(s.CacheKey().isEmpty());

  s.version = 65;
  s.CheckServerVersion();
  EXPECT_EQ(s.ServerVersion(), 65);
  EXPECT_TRUE(s.OuterJoin());
  EXPECT_TRUE(dialogs.messages.isEmpty());

  s.version = 60;
  // 60 is below 65, so outer joins are switched off. The user gets one message, each view is told,
  // and the OuterJoin event is raised.
  s.CheckServerVersion();
  EXPECT_EQ(s.ServerVersion(), 60);
  EXPECT_FALSE(s.OuterJoin());
  EXPECT_EQ(dialogs.messages,
            QStringList{"Outer joins are not supported with MS SQL Server prior to version 6.5, "
                        "inner joins will be used instead."});
  EXPECT_EQ(view.calls, QStringList{"SetOuterJoin(0)"});
  EXPECT_EQ(*log, QStringList{"OnSetOuterJoin"});

  // Outer joins are already off, so no second message is shown.
  s.CheckServerVersion();  // already off: no second message
  EXPECT_EQ(dialogs.messages.size(), 1);

  // 150 is at least 65, so outer joins that were switched back on stay on.
  s.version = 150;  // a two-digit major compares as the newer server it is
  s.SetOuterJoin(true);
  s.CheckServerVersion();
  EXPECT_TRUE(s.OuterJoin());
}

TEST_F(Options_, OtherDialectsRunNoVersionQuery) {
  TStubVersionStruct s;
  s.version = 60;
  s.SetDriverName("INTRBASE");
  // For a dialect other than MSSQL, no version query runs, so the version stays 0 and outer joins
  // are left as they are.
  s.CheckServerVersion();
  EXPECT_EQ(s.ServerVersion(), 0);
  EXPECT_EQ(s.queries, 0);
  EXPECT_TRUE(s.OuterJoin());
}
