// Settings every connection of ours gets right after it opens, the main
// connection and the cursors' own alike.
#pragma once

#include <QString>

class QSqlDatabase;

namespace strandix {

// Returns the server's text when a setting is refused, else empty text.
QString ApplySessionSettings(QSqlDatabase& db);

}  // namespace strandix
