// Clicks a person makes in a view's windows: the state icons of the tree
// window, and the rows and buttons of the prefilter's forms, which the
// scripted dialogs hand to a test as the forms come up.
#pragma once

#include <QtTest/qtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <functional>

#include "components/browse/TreeViewCheck.h"
#include "components/model/TreeNode.h"
#include "tests/common/ScriptedDialogs.h"

namespace strandix {

// The item of tree whose node has the key (a column key such as
// "t1.NOTE", or a table node's "t1 : ORDERS").
inline QTreeWidgetItem* TreeItemOfKey(TTreeViewCheck* tree, const QString& key) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (const TTVNode* node = TTreeViewCheck::NodeOf(*it); node && node->InternalName == key)
      return *it;
  return nullptr;
}

inline void ClickStateIcon(TTreeViewCheck* tree, QTreeWidgetItem* item) {
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->StateIconRect(item).center());
}

// Clicks the row of a form's list; the form is shown first, as exec() would.
inline void ClickListRow(QObject* form, const char* listName, int row) {
  auto* dialog = qobject_cast<QDialog*>(form);
  dialog->show();
  auto* list = form->findChild<QListWidget*>(QLatin1String(listName));
  QListWidgetItem* item = list->item(row);
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The answer to an operator or connector form: a click on word.
inline ScriptedDialogs::FormScript ClickWord(const QString& word) {
  return [word](QObject* form) {
    auto* list = form->findChild<QListWidget*>(QStringLiteral("ChoiceList"));
    const QList<QListWidgetItem*> found = list->findItems(word, Qt::MatchExactly);
    if (found.isEmpty()) return int(mrCancel);
    ClickListRow(form, "ChoiceList", list->row(found.first()));
    return qobject_cast<QDialog*>(form)->result();
  };
}

// What the "Filtering expression" dialog showed, and a run of it: clicks
// on column rows (their operator, value and connector answers queued after
// this one), then a click on OK or Cancel.
struct TPrefilterRun {
  QStringList labels;
  QString title;
  QString expression;  // the box's text when the button was clicked
};

// The clicks are rows, or labels (the first row that bears each); the
// labels are looked up when the dialog comes up.
inline ScriptedDialogs::FormScript RunPrefilter(TPrefilterRun& seen, QList<int> rowClicks,
                                                bool ok = true, const QString& typed = QString(),
                                                const QStringList& labelClicks = {}) {
  return [&seen, rowClicks, ok, typed, labelClicks](QObject* form) {
    auto* list = form->findChild<QListWidget*>(QStringLiteral("ColumnList"));
    seen.title = form->property("windowTitle").toString();
    seen.labels.clear();
    for (int i = 0; i < list->count(); ++i) seen.labels << list->item(i)->text();
    QList<int> rows = rowClicks;
    for (const QString& label : labelClicks) rows << int(seen.labels.indexOf(label));
    for (int row : rows) ClickListRow(form, "ColumnList", row);
    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("FilterEdit"));
    if (!typed.isEmpty()) edit->setText(typed);
    seen.expression = edit->text();
    QTest::mouseClick(
        form->findChild<QPushButton*>(QLatin1String(ok ? "OkButton" : "CancelButton")),
        Qt::LeftButton);
    return qobject_cast<QDialog*>(form)->result();
  };
}

inline ScriptedDialogs::FormScript RunPrefilterOnLabels(TPrefilterRun& seen,
                                                        const QStringList& labelClicks) {
  return RunPrefilter(seen, {}, true, QString(), labelClicks);
}

}  // namespace strandix
