// Reading the per-user alias file: INI form, one section per alias, keys
// are the parameter names of the alias's driver.
#pragma once

#include <QList>
#include <QString>

#include "platform/engine/Params.h"

namespace strandix {

struct TAliasEntry {
  QString name;
  QString driver;  // the TYPE key, as the driver table spells it
  TParams params;  // every key but TYPE, in file order
  int line = 0;    // line of the section header
};

// Reads and checks the file at path. A missing file gives no aliases.
// Raises EAliasError naming the file, the alias and the line for a
// malformed line, a duplicate alias or key, an unknown TYPE, a missing
// required parameter, or a PASSWORD in a file others may read. Messages
// never quote a line's text, which could hold a password.
QList<TAliasEntry> ReadAliasFile(const QString& path);

}  // namespace strandix
