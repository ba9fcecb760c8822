// Files the program ships beside itself (the demo schema, icons), found
// relative to the running program so that an installed copy works wherever
// it was installed and no folder of the build is compiled in. The build
// folder has the same shape: programs in bin/, their files in share/.
#pragma once

#include <QString>

namespace strandix {

// $STRANDIX_DATA_DIR when set, else share/strandix beside the program's
// bin/ folder (/usr/bin/strandix -> /usr/share/strandix).
QString InstalledDataDirectory();
// The share/ folder beside the program's bin/ folder (icons, man pages).
QString InstalledShareDirectory();
// The file at `relative` under InstalledDataDirectory().
QString InstalledDataPath(const QString& relative);

}  // namespace strandix
