// Event types of the components. An event is "assigned" when non-empty.
#pragma once

#include <QString>
#include <functional>

class QObject;

namespace strandix {

using TNotifyEvent = std::function<void(QObject* sender)>;
// Hidden comes in False; the handler sets it True to let the table be hidden.
using THideTableEvent =
    std::function<void(QObject* sender, const QString& tableName, bool& hidden)>;
using TShowTableEvent = std::function<void(QObject* sender, const QString& tableName)>;
using TChangeTableNameEvent =
    std::function<void(const QString& oldTableName, const QString& newTableName)>;

}  // namespace strandix
