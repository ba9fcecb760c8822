// How an engine compares the names of its tables and columns once they are
// quoted: some keep every spelling apart, SQLite ignores the case of the
// letters A to Z only, MariaDB ignores the case of column names altogether.
// Lookups take the exact spelling first and fold case only as the engine
// does, so that of two names differing in case each finds its own.
#pragma once

#include <QString>

namespace strandix {

enum class TNameCase {
  Sensitive,         // every spelling is a name of its own
  AsciiInsensitive,  // a..z equal A..Z, every other character as it is
  Insensitive,       // letters compared without regard to case (Unicode)
};

// The text two names share when the engine reads them as one name.
QString FoldName(const QString& name, TNameCase rule);
// Whether the engine reads a and b as the same name.
bool SameName(const QString& a, const QString& b, TNameCase rule);

}  // namespace strandix
