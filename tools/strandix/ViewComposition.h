// What a view of a table sends and shows, composed for the command line by
// the view's own ComposeViewSQL from the structure component's cached
// options and trees.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include "components/compose/CompositionState.h"

namespace strandix {
class TDBStruct;
struct TDepFieldNode;
}  // namespace strandix

namespace strandix::cli {

struct TComposedView {
  TCompositionState state;
  // The structure's field of each select-list column (nullptr when the
  // structure does not know it), valid while the structure is loaded: what
  // the engine hands over says too little (a memo arrives as plain text).
  QVector<const TDepFieldNode*> columnFields;
  int leftOutMasters = 0;  // masters the tree could not hold
  int maxTableNodes = 0;
};

// Composes the view of tableName. depth < 0: the table's kept tree is used
// (or built at the view's default depth and kept, as a view keeps it);
// otherwise a fresh tree of that depth is composed and not kept.
// view must not move afterwards: its sort list's notification refers to it.
void ComposeTableView(TDBStruct& db, const QString& tableName, int depth, TComposedView& view);

// Says on err how many masters the tree could not hold, when any.
void ReportLeftOutMasters(const TComposedView& view, QTextStream& err);

// Connects db to alias for a command: no one to ask for a password, so the
// alias or the engine's password file serves. The structure cache is read
// on connecting and written when db goes away.
void ConnectForCommand(TDBStruct& db, const QString& alias);

// Takes "NAME VALUE" out of args. Returns false when name is there without
// a value; value stays untouched when name is not there.
bool TakeOption(QStringList& args, const QString& name, QString& value);

// Takes "--depth N" out of args into depth (left as is when absent).
// Returns false, with a message on err, when N is not a number from 0 to 255.
bool TakeDepth(QStringList& args, int& depth, QTextStream& err);

}  // namespace strandix::cli
