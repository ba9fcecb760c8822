/*
 * Tests a server's error text against one case-insensitive pattern that joins each engine's
 * wording for an unknown table or column.
 */
#include "platform/engine/MissingObjects.h"

#include <QRegularExpression>

namespace strandix {

bool NamesAMissingTableOrColumn(const QString& serverText) {
  // Static, so the pattern is compiled once, on the first call.
  static const QRegularExpression pattern(
      QStringLiteral(
          R"(no such (table|column)\b)"
          R"(|\b(relation|column|schema) .* does not exist)"
          R"(|\bTable '[^']*' doesn't exist)"
          R"(|\bUnknown column '(?!\d+')[^']*')"  // not an ORDER BY position out of range
          R"(|\b(Table|Column) unknown\b)"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern.match(serverText).hasMatch();
}

}  // namespace strandix
