// The catalogue reader of each driver (one per engine).
#pragma once

#include <memory>

#include "platform/engine/Catalogue.h"

namespace strandix {

std::unique_ptr<ICatalogueReader> MakeSqliteCatalogueReader();
std::unique_ptr<ICatalogueReader> MakePostgresCatalogueReader();
std::unique_ptr<ICatalogueReader> MakeMariaDbCatalogueReader();
std::unique_ptr<ICatalogueReader> MakeFirebirdCatalogueReader();
// Any server through its ODBC driver: the ODBC catalogue functions.
std::unique_ptr<ICatalogueReader> MakeOdbcCatalogueReader();

}  // namespace strandix
