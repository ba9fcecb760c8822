// The catalogue reader of each driver (one per engine).
#pragma once

#include <memory>

#include "platform/engine/Catalogue.h"

namespace strandix {

std::unique_ptr<ICatalogueReader> MakeSqliteCatalogueReader();
std::unique_ptr<ICatalogueReader> MakePostgresCatalogueReader();
std::unique_ptr<ICatalogueReader> MakeMariaDbCatalogueReader();
std::unique_ptr<ICatalogueReader> MakeFirebirdCatalogueReader();

}  // namespace strandix
