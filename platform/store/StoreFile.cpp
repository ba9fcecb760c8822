#include "platform/store/StoreFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/store/Registry.h"

namespace strandix::store {

namespace {

constexpr int kHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes

quint32 BigEndian(const QByteArray& b, int at, int bytes) {
  quint32 v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(b[at + i]);
  return v;
}

bool CanWrite(const QString& path) {
  return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

QString UnreadableReason(const QString& path) {
  QFile f(path);
  if (!f.exists() || f.size() == 0) return {};
  if (!f.open(QIODevice::ReadOnly)) return {};  // SQLite will say why it cannot open it
  const qint64 size = f.size();
  const QByteArray header = f.read(kHeaderSize);
  if (header.size() < kHeaderSize || std::memcmp(header.constData(), kMagic, sizeof kMagic) != 0)
    return QStringLiteral("it is not a SQLite database");
  const quint32 code = BigEndian(header, 16, 2);
  const qint64 pageSize = code == 1 ? 65536 : code;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
    return QStringLiteral("its header is damaged");
  // A write-ahead log with frames may still hold what the file lacks: SQLite
  // then judges for itself.
  if (QFileInfo(path + QStringLiteral("-wal")).size() > 0) return {};
  if (size % pageSize != 0) return QStringLiteral("it was cut short");
  // The page count in the header counts only when the header says it is
  // current (its "version valid for" equals the change counter).
  const qint64 pages = BigEndian(header, 28, 4);
  if (BigEndian(header, 92, 4) == BigEndian(header, 24, 4) && pages > 0 && size < pages * pageSize)
    return QStringLiteral("it was cut short");
  return {};
}

QString WhyNotWritable(const QString& path) {
  const QFileInfo file(path);
  if (file.exists() && !CanWrite(path)) return QStringLiteral("the file is read-only");
  // The folder holds the store's journal beside it.
  const QString folder = file.absolutePath();
  if (!CanWrite(folder)) return QStringLiteral("its folder '%1' cannot be written").arg(folder);
  return {};
}

void CreatePrivateFile(const QString& path) {
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  if (errno == EEXIST) return;  // another program made it first
  throw ERegistryException(
      QStringLiteral("Cannot create the settings store '%1': %2").arg(path, SystemError()));
}

QString MoveAside(const QString& path) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = path + QStringLiteral(".unreadable-") + stamp;
  for (int n = 2; QFileInfo::exists(aside); ++n)
    aside = path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
  if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
    throw ERegistryException(
        QStringLiteral("The settings store '%1' cannot be read and cannot be moved aside: %2")
            .arg(path, SystemError()));
  // The log and its index belong to the old file: a new file must not
  // inherit them, and kept beside it they let the old one be rescued.
  for (const char* companion : {"-wal", "-shm"}) {
    const QString from = path + QLatin1String(companion);
    if (QFileInfo::exists(from) &&
        ::rename(QFile::encodeName(from).constData(),
                 QFile::encodeName(aside + QLatin1String(companion)).constData()) != 0)
      QFile::remove(from);
  }
  return aside;
}

}  // namespace strandix::store
