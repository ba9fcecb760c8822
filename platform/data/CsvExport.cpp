#include "platform/data/CsvExport.h"

#include <QDir>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>
#include <limits>

#include "platform/data/CsvText.h"
#include "platform/engine/Database.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Worker.h"

namespace strandix {

namespace {

// Rows between two reports of how far the export got.
constexpr qint64 kRowsPerReport = 500;

[[noreturn]] void RaiseFileError(const QString& path, const QString& what, const QString& why) {
  throw EDatabaseError(
      QStringLiteral("Export to %1: %2 (%3)").arg(QDir::toNativeSeparators(path), what, why));
}

// Bytes gathered before they go to the file in one write.
constexpr qsizetype kWriteChunk = 256 * 1024;

// The file is opened unbuffered and written in chunks of our own, so that
// a short write (a full disk, a size limit) shows in what write returns:
// through Qt's buffer the last bytes went out at commit, which put a file
// cut short in place and reported it written.
class TChunkWriter {
 public:
  TChunkWriter(QSaveFile& file, const QString& path) : file_(file), path_(path) {}
  void Write(const QString& text) {
    pending_ += text.toUtf8();
    if (pending_.size() >= kWriteChunk) Flush();
  }
  void Flush() {
    if (pending_.isEmpty()) return;
    if (file_.write(pending_) != pending_.size())
      RaiseFileError(path_, QStringLiteral("the file could not be written"), file_.errorString());
    pending_.clear();
  }

 private:
  QSaveFile& file_;
  const QString& path_;
  QByteArray pending_;
};

int ClampToInt(qint64 n) { return int(qMin<qint64>(n, std::numeric_limits<int>::max())); }

}  // namespace

qint64 ExportRowsToCsv(TDatabase& database, const QString& statement,
                       const QList<TExportColumn>& columns, const QString& path,
                       std::optional<qint64> expectedRows, const QVariantList& bindings) {
  // Until commit the rows go to a file of its own beside path; one that is
  // never committed is removed, and path keeps what it held.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    RaiseFileError(path, QStringLiteral("the file could not be made"), file.errorString());
  TChunkWriter writer(file, path);
  QStringList labels;
  for (const TExportColumn& c : columns) labels << c.label;
  writer.Write(CsvLine(labels));

  qint64 written = 0;
  QStringList cells;
  const auto report = [&] {
    // Without a known total the bar stays just ahead of the rows written.
    const qint64 total = expectedRows && *expectedRows >= written ? *expectedRows : written + 1;
    ReportProgress(ClampToInt(written), ClampToInt(total));
  };
  database.ForEachRow(
      statement, bindings, QStringLiteral("Exporting to %1").arg(QDir::toNativeSeparators(path)),
      [&](const QVector<TCursorColumn>& result) {
        for (const TExportColumn& c : columns)
          if (c.column >= result.size())
            throw EDatabaseError(
                QStringLiteral("Export to %1: the statement gives %2 columns, column %3 was asked")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(result.size())
                    .arg(c.column + 1));
      },
      [&](const QVector<QVariant>& row) {
        cells.clear();
        for (const TExportColumn& c : columns) cells << WrittenValueText(row[c.column], c.context);
        writer.Write(CsvLine(cells));
        if (++written % kRowsPerReport == 0) report();
      },
      [&](int done, int total) {
        const QLocale locale;
        return expectedRows ? QStringLiteral("row %1 of %2")
                                  .arg(locale.toString(done), locale.toString(qint64(total)))
                            : QStringLiteral("row %1").arg(locale.toString(done));
      });
  writer.Flush();
  if (!file.commit())
    RaiseFileError(path, QStringLiteral("the file could not be put in place"), file.errorString());
  return written;
}

}  // namespace strandix
