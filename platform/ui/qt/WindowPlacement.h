// Where a window was and how big, kept per user in the settings store, so
// that each window opens again where the person left it.
#pragma once

#include <QString>

class QWidget;

namespace strandix {

// Places window as it was kept under name; false (and nothing changed) when
// nothing is kept or what is kept cannot be read.
bool RestorePlacement(QWidget* window, const QString& name);
// Keeps window's size, position and maximised state under name. A store
// that cannot be written posts a store notice and keeps what it had.
void SavePlacement(const QWidget* window, const QString& name);

}  // namespace strandix
