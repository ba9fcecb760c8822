// Settings of the main window's grid kept in the per-user store.
#pragma once

namespace strandix {

// The most rows the grid's view holds in memory: the integer "RowWindow"
// under the program's "Grid" key, else the dataset's default. A value that
// is not a positive number is reported once and the default used.
int StoredRowWindow();

}  // namespace strandix
