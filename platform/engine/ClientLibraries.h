// The engines' client libraries this program runs with, as they report
// their own versions (what a person quotes when a server misbehaves).
#pragma once

#include <QList>
#include <QString>

namespace strandix {

struct TClientLibrary {
  QString engine;   // "PostgreSQL (libpq)"
  QString version;  // as the library says it: "15.5", "3.40.1"
};

QList<TClientLibrary> ClientLibraries();

}  // namespace strandix
