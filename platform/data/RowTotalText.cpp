/*
 * Gives the words for a total in each state; only Known uses total, written with the system
 * locale's digit grouping.
 */
#include "platform/data/RowTotalText.h"

#include <QLocale>

namespace strandix {

QString RowTotalText(TTotalState state, qint64 total) {
  switch (state) {
    case TTotalState::Known:
      return QStringLiteral("%1 in all").arg(QLocale::system().toString(total));
    case TTotalState::Counting:
      return QStringLiteral("counting\u2026");
    case TTotalState::Failed:
      return QStringLiteral("count failed");
    case TTotalState::NotKnown:
      break;
  }
  // NotKnown, and any value outside the listed states, fall through to these words.
  return QStringLiteral("total not known yet");
}

}  // namespace strandix
