// QIBASE hands NUMERIC/DECIMAL values (integers with a scale) over through a
// double even when high precision is asked for, and prints that double with
// 17 significant digits: 123.45 arrives as "123.45000000000000" or worse,
// "9876543210123.451". Such text would never equal the stored value when
// written back as a literal. The column's scale is known, so the value is
// printed again with exactly that many decimals.
#include <QSqlField>

#include "platform/engine/cursors/Cursors.h"
#include "platform/engine/cursors/QtCursor.h"

namespace strandix {

namespace {

class TFirebirdCursor : public TQtCursor {
 public:
  TFirebirdCursor(QSqlDatabase& db, const QString& sql, const QString& label)
      : TQtCursor(db, sql, label) {
    for (int i = 0; i < record().count(); ++i) {
      const QSqlField f = record().field(i);
      const bool scaled = f.metaType().id() == QMetaType::Double && f.precision() > 0 &&
                          (f.typeID() & ~1) != kFloat && (f.typeID() & ~1) != kDouble;
      scales_.append(scaled ? f.precision() : -1);
    }
  }

 protected:
  void adjustRow(QVector<QVariant>& row) override {
    for (int i = 0; i < row.size() && i < scales_.size(); ++i) {
      if (scales_[i] < 0 || row[i].isNull()) continue;
      bool ok = false;
      const double value = row[i].toDouble(&ok);
      if (ok) row[i] = QString::number(value, 'f', scales_[i]);
    }
  }

 private:
  // Firebird type numbers of true floating-point columns (bit 0: nullable).
  static constexpr int kFloat = 482;   // SQL_FLOAT
  static constexpr int kDouble = 480;  // SQL_DOUBLE
  QVector<int> scales_;                // decimals of each scaled column, -1 for the others
};

}  // namespace

std::unique_ptr<TCursor> OpenFirebirdCursor(QSqlDatabase& db, const QString& sql,
                                            const QString& label) {
  return std::make_unique<TFirebirdCursor>(db, sql, label);
}

}  // namespace strandix
