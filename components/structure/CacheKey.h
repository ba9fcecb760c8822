// The key of a database's cache entry, from its driver name (the dialect)
// and its connection parameters. A password is never part of it.
#pragma once

#include <QString>

#include "platform/engine/Params.h"

namespace strandix {

// Dialect + "_" + the parameters that tell the database apart.
QString MakeCacheKey(const QString& dialect, const TParams& params);
// The store key name of an entry: every "\" becomes "/", so that a path in
// the cache key stays one key level.
QString CacheEntryKeyName(const QString& cacheKey);

}  // namespace strandix
