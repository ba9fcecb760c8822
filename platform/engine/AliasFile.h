// Reading the per-user alias file: INI form, one section per alias, keys
// are the parameter names of the alias's driver.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/engine/Params.h"

namespace strandix {

struct TDriverInfo;

struct TAliasEntry {
  QString name;
  QString driver;  // the TYPE key, as the driver table spells it
  TParams params;  // the driver's parameters, in file order
  int line = 0;    // line of the section header
};

// Something wrong in the alias file. A section with an error is left out
// whole and the others stay usable; a parameter the driver does not take is
// ignored with a warning and its alias stays.
struct TAliasProblem {
  QString alias;  // as its header spells it; empty when the line is in no alias
  int line = 0;   // 0 when the file as a whole cannot be read
  bool leftOut = false;
  QString message;  // names the file, the line and the alias
  QString reason;   // what is wrong, alone: the message without where and what follows
};

struct TAliasFile {
  QList<TAliasEntry> entries;     // the usable aliases, in file order
  QList<TAliasProblem> problems;  // in line order, one per bad section
};

// Reads and checks the file at path; a missing file gives no aliases. A
// section is left out for a malformed line, a duplicate alias or key, an
// unknown or missing TYPE, a missing required parameter, or a PASSWORD in a
// file others may read. Messages never quote a line's text, which could hold
// a password, and show control characters escaped. Time is linear in the
// file's size.
TAliasFile ReadAliasFile(const QString& path);
// The same checks on the file's text as it would be at path (named in the
// messages); sharedWithOthers: whether others may read it.
TAliasFile ReadAliasText(const QByteArray& text, const QString& path, bool sharedWithOthers);

// How the file's lines read, each line trimmed: the one place the reader
// and the editor (AliasFileEditor.h) take them from.
bool IsAliasCommentOrBlank(const QString& line);
bool IsAliasHeader(const QString& line);
// The name a header gives; empty for a header that cannot be read.
QString AliasHeaderName(const QString& line);
// "KEY" (upper case) and "value" of a NAME=value line; false for any other.
bool SplitAliasParam(const QString& line, QString& key, QString& value);

// The parameters an alias of the driver may carry: its required ones, a
// user name and password on a server, and the connect timeout.
QStringList AcceptedAliasParams(const TDriverInfo& driver);
// Whether anyone but the owner may read, write or run the file.
bool SharedWithOthers(const QString& path);

}  // namespace strandix
