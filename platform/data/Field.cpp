/*
 * Carries out a field's work by handing reads and writes of values to its dataset at the field's
 * index, and turns values into text with the field's value context. Setting visibility, label or
 * width tells the dataset that its field layout changed, but only when the value really changes.
 */
#include "platform/data/Field.h"

#include "platform/data/DataSet.h"
#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {

TField::TField(TDataSet* dataSet, int index, const QString& fieldName, quint8 dataType)
    : QObject(dataSet), dataSet_(dataSet), index_(index), fieldName_(fieldName) {
  context_.dataType = dataType;
}

void TField::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  dataSet_->FieldLayoutChanged();
}

void TField::SetDisplayLabel(const QString& label) {
  if (displayLabel_ == label) return;
  displayLabel_ = label;
  dataSet_->FieldLayoutChanged();
}

// The width set, if above 0; else the declared size, else the type's width; never narrower than
// the label, and bounded to 1..60. E.g. size 0, type width 10, label of 14 characters: 14.
int TField::DisplayWidth() const {
  if (displayWidth_ > 0) return displayWidth_;
  const int width =
      context_.size > 0 ? context_.size : strandix::DisplayWidth(context_.dataType, 0, 0);
  return qBound(1, qMax(width, int(DisplayLabel().size())), 60);
}

void TField::SetDisplayWidth(int width) {
  if (displayWidth_ == width) return;
  displayWidth_ = width;
  dataSet_->FieldLayoutChanged();
}

QVariant TField::AsVariant() const { return dataSet_->CurrentFieldValue(index_); }

QString TField::AsString() const { return ValueText(AsVariant(), context_); }

bool TField::IsNull() const {
  const QVariant v = AsVariant();
  return !v.isValid() || v.isNull();
}

void TField::SetAsVariant(const QVariant& value) { dataSet_->SetFieldValue(index_, value); }

void TField::SetAsString(const QString& text) { SetAsVariant(QVariant(text)); }

QVariant TField::ValueAt(int row) const { return dataSet_->FieldValueAt(row, index_); }

QString TField::TextAt(int row) const { return ValueText(ValueAt(row), context_); }

}  // namespace strandix
