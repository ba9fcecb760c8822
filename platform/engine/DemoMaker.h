// Creating the DEMO alias's database on first use. The engine knows nothing
// of the demo's tables: a program that can build them (the demo loader)
// installs a maker, and opening DEMO without its file calls it instead of
// failing. Programs and tests that install none get the missing-file error.
#pragma once

#include <QString>
#include <functional>

namespace strandix {

// Creates the demo database file at `path` and returns what to tell the
// person (where it was created, from which schema); raises an EMessageError
// when it cannot.
using TDemoMaker = std::function<QString(const QString& path)>;

// Installs maker (an empty one uninstalls); returns the previous one.
TDemoMaker SetDemoMaker(TDemoMaker maker);
const TDemoMaker& DemoMaker();

// Called when the DEMO alias's file at path is missing: runs the installed
// maker and tells the person what it did. False when no maker is installed;
// a maker's failure is raised as the engine error of `databaseLabel`.
bool MakeMissingDemo(const QString& path, const QString& databaseLabel);

}  // namespace strandix
