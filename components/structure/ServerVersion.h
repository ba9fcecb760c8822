// The server version number read from the first line of an MS SQL Server
// version banner: the major version and the first digit of the minor one
// ("... 6.50 - 6.50.201" gives 65, "7.00" gives 70). Two-digit majors keep
// both digits ("... 2019 (RTM) - 15.0.2000.5" gives 150), so that every
// server from 10 on compares above 65 as it should; the result is capped
// at 255 to fit the 8-bit property.
#pragma once

#include <QString>

namespace strandix {

// Raises EStrandixError when the characters around the first "." are not
// digits.
int ParseServerVersion(const QString& banner);

inline const QString ServerVersionQuery =
    QStringLiteral("select substring(@@version,1,charindex(char(0x0a),@@version)-1)");

}  // namespace strandix
