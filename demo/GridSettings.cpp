/*
 * Reads the grid's row window from the store. A missing key or value gives
 * TDataSet::kDefaultWindowRows silently. A value that is not positive, or a store that throws,
 * posts a store notice and then gives the same default.
 */
#include "demo/GridSettings.h"

#include <QString>

#include "platform/data/DataSet.h"
#include "platform/store/Registry.h"
#include "platform/store/StoreNotices.h"

namespace strandix {

namespace {
const QString kGridKey = QStringLiteral("\\SOFTWARE\\Velmaron\\Strandix\\Grid");
const QString kRowWindow = QStringLiteral("RowWindow");
}  // namespace

int StoredRowWindow() {
  try {
    TRegistry store;
    if (!store.OpenKey(kGridKey, false) || !store.ValueExists(kRowWindow))
      return TDataSet::kDefaultWindowRows;
    const int rows = store.ReadInteger(kRowWindow);
    // Zero counts as not positive: a stored 0 or -5 falls through to the notice.
    if (rows > 0) return rows;
    PostStoreNotice(QStringLiteral("The grid's row window in the store (%1\\%2) is %3, not a "
                                   "positive number of rows; %4 rows are used.")
                        .arg(kGridKey, kRowWindow)
                        .arg(rows)
                        .arg(TDataSet::kDefaultWindowRows));
  } catch (const ERegistryException& e) {
    PostStoreNotice(QStringLiteral("The grid's row window could not be read from the store: ") +
                    e.Message());
  }
  return TDataSet::kDefaultWindowRows;
}

}  // namespace strandix
