/*
 * Compares table and column names under an engine's case rule by folding both to a shared
 * spelling.
 */
#include "platform/engine/NameCase.h"

namespace strandix {

QString FoldName(const QString& name, TNameCase rule) {
  switch (rule) {
    case TNameCase::Sensitive:
      return name;
    case TNameCase::Insensitive:
      return name.toCaseFolded();
    case TNameCase::AsciiInsensitive:
      break;
  }
  // AsciiInsensitive upper-cases only a..z, so "café" folds to "CAFé".
  QString folded = name;
  for (QChar& c : folded)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
  return folded;
}

bool SameName(const QString& a, const QString& b, TNameCase rule) {
  // No folding and ASCII folding keep a name's length, so under those rules a difference in length
  // already settles the answer.
  if (a.size() != b.size() && rule != TNameCase::Insensitive) return false;
  return a == b || FoldName(a, rule) == FoldName(b, rule);
}

}  // namespace strandix
