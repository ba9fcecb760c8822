// Word pools and the memo paragraphs of the demo rows.
#pragma once

#include <QString>
#include <QStringList>

#include "tools/demo-db/DemoRandom.h"

namespace strandix::demodb {

struct TDemoWords {
  QStringList firstNames, lastNames;
  QStringList companyFirst, companySecond, companyForm;
  QStringList vendorFirst, vendorSecond;
  QStringList partAdjectives, partNouns, partCodePrefixes;
  QStringList orderNotes, eventMessages;
};
const TDemoWords& DemoWords();

// Paragraphs separated by blank lines, each a few sentences about the
// subject ("customer" or "part").
QString MemoText(TDemoRandom& rnd, const QString& subject, int paragraphs);

// Amounts are kept in cents and written as exact decimal text ("1234.50").
QString CentsText(qint64 cents);

}  // namespace strandix::demodb
