/*
 * Shows a picture field's value. ShowValue turns the value into bytes, decodes them with
 * QImageReader and keeps both, setting the note to the format and size, or to DescribeBytes when
 * nothing decodes. ShowScaled fits the kept image to the label on every resize without reading the
 * bytes again. SaveToFile writes the raw bytes, decodable or not, to a file chosen through the
 * dialog seam.
 */
#include "components/browse/PictureWindow.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "components/model/StrandixError.h"
#include "platform/seam/Dialogs.h"
#include "platform/seam/ShowException.h"

namespace strandix {

namespace {

constexpr int kBytesDescribed = 16;

QByteArray BytesOf(const QVariant& value) {
  // Invalid and null values both give no bytes, which ShowValue reports as no picture. A string
  // value is taken as its UTF-8 bytes.
  if (!value.isValid() || value.isNull()) return QByteArray();
  if (value.metaType().id() == QMetaType::QString) return value.toString().toUtf8();
  return value.toByteArray();
}

}  // namespace

QString DescribeBytes(const QByteArray& bytes) {
  // Only the first sixteen bytes are described, in hex and as text. For example, "AB\n" gives "3
  // bytes, beginning 41 42 0A (AB.)", and any byte outside printable ASCII becomes a dot.
  const QByteArray head = bytes.left(kBytesDescribed);
  QString printable;
  for (const char c : head)
    printable += (c >= 0x20 && c < 0x7f) ? QLatin1Char(c) : QLatin1Char('.');
  return QStringLiteral("%1 bytes, beginning %2 (%3)")
      .arg(QLocale(QLocale::English).toString(qlonglong(bytes.size())),
           QString::fromLatin1(head.toHex(' ').toUpper()), printable);
}

TPictureWindow::TPictureWindow(QWidget* over, const QString& caption, int fieldIndex)
    : TContentWindow(over, caption, fieldIndex),
      picture_(new QLabel(this)),
      save_(new QPushButton(QStringLiteral("&Save to file..."), this)) {
  picture_->setObjectName(QStringLiteral("Picture"));
  picture_->setAccessibleName(caption);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setMinimumSize(64, 64);
  // Ignored keeps the pixmap's size out of the layout, so the window can shrink below the
  // picture's size. ShowScaled then fits the picture to the room that is left.
  picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  save_->setObjectName(QStringLiteral("SaveToFile"));
  Layout()->insertWidget(0, picture_, 1);
  Layout()->addWidget(save_, 0, Qt::AlignRight);
  connect(save_, &QPushButton::clicked, this, Guarded([this] { SaveToFile(); }));
  resize(320, 320);
}

void TPictureWindow::ShowValue(const QVariant& value) {
  bytes_ = BytesOf(value);
  image_ = QImage();
  save_->setEnabled(!bytes_.isEmpty());
  if (bytes_.isEmpty()) {
    picture_->clear();
    SetNote(Subject() + QStringLiteral("no picture in this row."));
    return;
  }
  QBuffer buffer(&bytes_);
  QImageReader reader(&buffer);
  // The format is taken before read(), guessed from the buffer's content, for a note such as "PNG
  // picture, 640 x 480".
  const QByteArray format = reader.format();
  image_ = reader.read();
  if (image_.isNull()) {
    picture_->clear();
    SetNote(Subject() + QStringLiteral("not a picture this program can read: ") +
            DescribeBytes(bytes_) +
            QStringLiteral(". Save it to a file to open it with another program."));
    return;
  }
  SetNote(Subject() + QStringLiteral("%1 picture, %2 x %3")
                          .arg(QString::fromLatin1(format.toUpper()))
                          .arg(image_.width())
                          .arg(image_.height()));
  ShowScaled();
}

QString TPictureWindow::Subject() const {
  return subject_.isEmpty() ? QString() : subject_ + QStringLiteral(": ");
}

void TPictureWindow::ShowScaled() {
  if (image_.isNull()) return;
  const QSize room = picture_->size();
  QImage shown = image_;
  // The image is only ever shrunk, and keeps its aspect. An 800 x 600 image in a 400 x 400 label
  // is drawn 400 x 300; a smaller image is drawn at its own size.
  if (image_.width() > room.width() || image_.height() > room.height())
    shown = image_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  picture_->setPixmap(QPixmap::fromImage(shown));
}

void TPictureWindow::resizeEvent(QResizeEvent* event) {
  TContentWindow::resizeEvent(event);
  GuardEvent([this] { ShowScaled(); });
}

void TPictureWindow::SaveToFile() {
  if (bytes_.isEmpty()) return;
  QString fileName = windowTitle();
  if (!Dialogs().saveFileName(QStringLiteral("Save %1").arg(windowTitle()),
                              QStringLiteral("All files (*)"), fileName))
    return;
  if (!MayReplaceFile(fileName)) return;
  QSaveFile file(fileName);
  // QSaveFile replaces the target only at commit, so a failed or short write leaves an existing
  // file as it was. The exception goes up to the click's Guarded wrapper.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes_) != bytes_.size() || !file.commit())
    throw EStrandixError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

}  // namespace strandix
