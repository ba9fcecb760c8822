#include "platform/engine/EngineErrors.h"
#include "platform/engine/catalogue/CatalogueReaders.h"

namespace strandix {

namespace {
class TFirebirdCatalogueReader : public ICatalogueReader {
 public:
  QStringList tableNames(QSqlDatabase&) override {
    throw EDatabaseError(QStringLiteral("catalogue reader not ready"));
  }
  QList<TCatalogueTable> readAll(QSqlDatabase&) override {
    throw EDatabaseError(QStringLiteral("catalogue reader not ready"));
  }
};
}  // namespace

std::unique_ptr<ICatalogueReader> MakeFirebirdCatalogueReader() {
  return std::make_unique<TFirebirdCatalogueReader>();
}

}  // namespace strandix
