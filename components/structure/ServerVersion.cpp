/*
 * Reads a version number at a banner's first dot: the digits just before it times ten, plus the
 * one digit after it.
 */
#include "components/structure/ServerVersion.h"

#include <algorithm>

#include "components/model/StrandixError.h"

namespace strandix {

namespace {
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

int ParseServerVersion(const QString& banner) {
  const qsizetype dot = banner.indexOf(QLatin1Char('.'));
  // A missing dot, or one at either end, raises.
  if (dot < 1 || dot + 1 >= banner.size() || !IsDigit(banner[dot - 1]) || !IsDigit(banner[dot + 1]))
    throw EStrandixError(QStringLiteral("Unable to read the server version from '%1'").arg(banner));
  qsizetype start = dot - 1;
  while (start > 0 && IsDigit(banner[start - 1])) --start;
  const int major = banner.mid(start, dot - start).toInt();
  const int minor = banner[dot + 1].digitValue();
  return std::min(255, major * 10 + minor);
}

}  // namespace strandix
