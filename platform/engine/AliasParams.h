// What a person fills in for an alias of a driver: the parameters the
// driver table and the alias file's rules give it, each with its meaning.
#pragma once

#include <QList>
#include <QString>

namespace strandix {

struct TDriverInfo;

struct TAliasParam {
  QString name;  // as the alias file spells it ("SERVER NAME")
  bool required = false;
  QString meaning;  // one line for the person filling it in
};

// The driver's required parameters, then the ones it may carry, in the
// order the alias file's reader accepts them. PASSWORD is never among them:
// the login prompt asks for it when the server wants one.
QList<TAliasParam> AliasParamsOf(const TDriverInfo& driver);
// What an alias of the driver reaches, in one line ("A database on a
// PostgreSQL server"), for a person choosing its type.
QString DriverMeaning(const TDriverInfo& driver);

}  // namespace strandix
