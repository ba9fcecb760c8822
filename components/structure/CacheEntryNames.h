// Names and values of a structure cache entry.
#pragma once

#include <QString>

namespace strandix {

// The subkey name of the n-th element (1-based) of a stored list: "A0".."Z0",
// then "A1".."Z1", ...
QString EntryName(int n);

namespace cache {
inline const QString ProductPath = QStringLiteral("\\SOFTWARE\\Velmaron\\Strandix");
inline const QString Options = QStringLiteral("Options");
inline const QString Tables = QStringLiteral("Tables");
inline const QString Fields = QStringLiteral("Fields");
inline const QString OrderFields = QStringLiteral("OrderFields");
inline const QString MasterTables = QStringLiteral("Master tables");
inline const QString TreeView = QStringLiteral("Tree view");
// Option values, in the order they are written and read.
inline const QString Release = QStringLiteral("Release");
inline const QString SubRelease = QStringLiteral("SubRelease");
inline const QString ShowPrimaryKeyFields = QStringLiteral("ShowPrimaryKeyFields");
inline const QString ShowForeignKeyFields = QStringLiteral("ShowForeignKeyFields");
inline const QString Prefiltered = QStringLiteral("Prefiltered");
inline const QString Selection = QStringLiteral("Selection");
inline const QString ShowTree = QStringLiteral("ShowTree");
inline const QString TreeLocked = QStringLiteral("TreeLocked");
inline const QString ShowSQL = QStringLiteral("ShowSQL");
inline const QString OuterJoin =
    QStringLiteral("0uterJoin");  // digit zero, as entries always had it
inline const QString Extended = QStringLiteral("Extended");
}  // namespace cache

}  // namespace strandix
