// How an engine compares the names of its tables and columns once they are
// quoted: some keep every spelling apart, SQLite ignores the case of the
// letters A to Z only, MariaDB ignores the case of column names altogether.
// Lookups take the exact spelling first and fold case only as the engine
// does, so that of two names differing in case each finds its own.
#pragma once

#include <QString>
#include <functional>
#include <string_view>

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

// A name's hash for the standard unordered containers, which the lookups by
// name of a catalogue read use: QHash hashes every key with the process's
// random seed, which costs more than the rest of a lookup.
struct TNameHash {
  size_t operator()(const QString& name) const noexcept {
    return std::hash<std::u16string_view>()(
        std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), size_t(name.size())));
  }
};

}  // namespace strandix
