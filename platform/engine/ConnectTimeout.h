// How long a connection may take to be made: the alias parameter
// CONNECT TIMEOUT (seconds), 15 s when it is not given. A server that
// accepts the connection and never answers costs this long, not forever.
#pragma once

#include <QString>

class QSqlDatabase;

namespace strandix {

class TParams;

inline const QString kConnectTimeoutParam = QStringLiteral("CONNECT TIMEOUT");
constexpr int kDefaultConnectTimeout = 15;
constexpr int kMaxConnectTimeout = 3600;

// The seconds a CONNECT TIMEOUT text gives; the default for an empty text,
// -1 for one that is no whole number from 1 to kMaxConnectTimeout.
int ConnectTimeoutSeconds(const QString& text);
// The connect timeout of a connection with these parameters (the default
// for a missing or unusable value; the alias file refuses those).
int ConnectTimeoutSeconds(const TParams& params);

// Tells the Qt connection's client library to give up after seconds: the
// PostgreSQL and MariaDB clients take it as a connect option. SQLite opens
// a file; Qt's Firebird driver passes no such option to its client, so a
// Firebird server is bounded by the wait around the connection instead.
void ApplyConnectTimeout(QSqlDatabase& db, int seconds);
// Whether ApplyConnectTimeout bounds connections of this Qt driver.
bool ClientBoundsConnect(const QString& qtDriver);

// The seconds a MariaDB client should wait for a connection, read back
// from the options ApplyConnectTimeout set (0 when none).
int MariaDbConnectTimeout(const QString& connectOptions);

}  // namespace strandix
