#include "components/structure/CacheTableKeys.h"

#include <QHash>
#include <QSet>
#include <QVector>

namespace strandix {

namespace {

// A name as the store tells names apart.
QString StoreIdentity(const QString& name) {
  QString folded = name;
  for (QChar& c : folded) c = c.toCaseFolded();
  return folded;
}

}  // namespace

QStringList TableKeyNames(const TDepTableNode* tables) {
  QHash<QString, int> spellings;
  for (const TDepTableNode* t = tables; t; t = t->Next) ++spellings[StoreIdentity(t->TableName)];

  QStringList keys;
  QSet<QString> taken;
  QVector<qsizetype> encoded;
  for (const TDepTableNode* t = tables; t; t = t->Next) {
    const QString& name = t->TableName;
    const QString identity = StoreIdentity(name);
    if (!name.isEmpty() && !name.contains(QLatin1Char('\\')) && spellings.value(identity) == 1) {
      keys.append(name);
      taken.insert(identity);
    } else {
      encoded.append(keys.size());
      keys.append(QString());
    }
  }
  // In list order, so that the same list always gets the same keys.
  const TDepTableNode* t = tables;
  qsizetype at = 0;
  for (qsizetype index : encoded) {
    for (; at < index; ++at) t = t->Next;
    QString base = t->TableName;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (int n = 1;; ++n) {
      const QString key = base + QLatin1Char('~') + QString::number(n);
      if (!taken.contains(StoreIdentity(key))) {
        taken.insert(StoreIdentity(key));
        keys[index] = key;
        break;
      }
    }
  }
  return keys;
}

}  // namespace strandix
