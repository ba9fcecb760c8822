// The content window of a picture: the value of the view's current row,
// shown again whenever that row changes. Any image format Qt reads is
// drawn; other bytes are described (their size and first bytes) and, like
// a picture, can be saved to a file.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>

#include "components/browse/ContentWindow.h"

class QLabel;
class QPushButton;

namespace strandix {

class TPictureWindow : public TContentWindow {
  Q_OBJECT
 public:
  TPictureWindow(QWidget* over, const QString& caption, int fieldIndex);

  // What the note names the column by (its label in the grid), before
  // what the value is.
  void SetSubject(const QString& subject) { subject_ = subject; }
  // The value of the field in the row now current (null for none).
  void ShowValue(const QVariant& value);
  const QByteArray& Bytes() const { return bytes_; }
  // The picture drawn; null when the value is none or no picture.
  const QImage& Image() const { return image_; }
  QLabel* PictureLabel() const { return picture_; }
  QPushButton* SaveButton() const { return save_; }
  // Asks for a file through the dialog seam and writes the bytes there.
  void SaveToFile();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowScaled();
  QString Subject() const;

  QString subject_;
  QByteArray bytes_;
  QImage image_;
  QLabel* picture_;
  QPushButton* save_;
};

// What a value that is no picture holds, for the person: "2,048 bytes,
// beginning 25 50 44 46 (%PDF)".
QString DescribeBytes(const QByteArray& bytes);

}  // namespace strandix
