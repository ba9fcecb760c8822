// The DEMO alias's database made on first use: the programs install the
// demo loader as the engine's demo maker (platform/engine/DemoMaker.h).
#pragma once

#include <QString>

namespace strandix {

// Creates the SQLite demo database at path from the installed schema and
// returns the sentence that tells the person so. A failed load leaves no
// file behind, so that the next use tries again. Raises EDemoDatabaseError.
QString CreateDemoDatabaseFile(const QString& path);

// SetDemoMaker(CreateDemoDatabaseFile).
void InstallDemoMaker();

}  // namespace strandix
