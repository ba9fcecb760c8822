// TField: one column of a dataset, made by the dataset at each opening from
// the cursor's columns and released at closing. Values are those of the
// dataset's current row.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "platform/data/ValueText.h"

namespace strandix {

class TDataSet;

class TField : public QObject {
  Q_OBJECT
 public:
  TField(TDataSet* dataSet, int index, const QString& fieldName, quint8 dataType);

  TDataSet* DataSet() const { return dataSet_; }
  QString FieldName() const { return fieldName_; }
  // Position in the dataset's field list, from 0; FieldNo counts from 1.
  int Index() const { return index_; }
  int FieldNo() const { return index_ + 1; }

  // Field type code 0-29.
  quint8 DataType() const { return context_.dataType; }
  void SetDataType(quint8 type) { context_.dataType = type; }
  // Declared character width (0 when the column has none).
  int Size() const { return context_.size; }
  void SetSize(int size) { context_.size = size; }
  int NativeType() const { return context_.nativeType; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // The column title; the field name until set.
  QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(const QString& label);
  // Width in characters the grid gives the column.
  int DisplayWidth() const;
  void SetDisplayWidth(int width);
  // What the owner of the dataset attaches to the field (a view: the
  // field's tree item), with its type: value<T>() gives a default T when
  // the tag holds something else.
  const QVariant& Tag() const { return tag_; }
  void SetTag(const QVariant& tag) { tag_ = tag; }
  // Where the values come from, for people: "ORDERS.CUST_NO"; empty when
  // the dataset cannot tell.
  QString Origin() const { return origin_; }
  void SetOrigin(const QString& origin) { origin_ = origin; }
  bool Required() const { return required_; }
  void SetRequired(bool required) { required_ = required; }

  // Values of the current row (null on an empty dataset).
  QVariant AsVariant() const;
  QString AsString() const;
  bool IsNull() const;
  QVariant Value() const { return AsVariant(); }
  // In the edit state of a table: the new value of this field.
  void SetAsVariant(const QVariant& value);
  void SetAsString(const QString& text);

  // Values of any fetched row (the grid reads rows other than the current one).
  QVariant ValueAt(int row) const;
  QString TextAt(int row) const;

  const TValueContext& ValueContext() const { return context_; }
  void SetNativeType(int nativeType) { context_.nativeType = nativeType; }
  void SetDriver(const QString& driver) { context_.driver = driver; }

 private:
  TDataSet* dataSet_;
  int index_;
  QString fieldName_;
  TValueContext context_;
  bool visible_ = true;
  QString displayLabel_;
  int displayWidth_ = 0;
  QVariant tag_;
  QString origin_;
  bool required_ = false;
};

}  // namespace strandix
