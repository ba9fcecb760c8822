/*
 * Edits the alias file as a list of raw byte lines, each keeping its own line ending, so that
 * comments, foreign keys and layout survive a change. ranges() finds sections from header lines,
 * and rangeOf and Sections number the named ones in file order. Add, Edit and Rename change
 * lines_, then commitOrRestore rechecks the whole text with ReadAliasText and puts the old lines
 * back if the changed alias would not be read as usable. Save writes only when the file on disk
 * still holds the bytes read at construction or at the last save, and refuses PASSWORD lines in a
 * file others may read.
 */
#include "platform/engine/AliasFileEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/engine/AliasFile.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/PrintableText.h"

namespace strandix {

namespace {

const QString kType = QStringLiteral("TYPE");
const QString kPassword = QStringLiteral("PASSWORD");
const QString kDemo = QStringLiteral("DEMO");

// Lines are kept as bytes with their endings, and the reader's helpers expect trimmed text, so
// every check goes through this.
QString Trimmed(const QByteArray& line) { return QString::fromUtf8(line).trimmed(); }

// The line end a line has: "\r\n", "\n", or none for a last line.
QByteArray LineEnding(const QByteArray& line) {
  // "\r\n" is tested first because such a line also ends with '\n'.
  if (line.endsWith("\r\n")) return QByteArrayLiteral("\r\n");
  if (line.endsWith('\n')) return QByteArrayLiteral("\n");
  return {};
}

QByteArray ParamLine(const QString& key, const QString& value, const QByteArray& end) {
  return (key + QLatin1Char('=') + value).toUtf8() + end;
}

// The parameters as they will be written: values trimmed, empty ones left
// out; what the file must never hold or cannot hold is refused, saying why
// in why.
TParams WritableOrWhy(const QString& driverName, const TParams& params, QString& why) {
  const TDriverInfo* driver = FindDriver(driverName);
  if (!driver) {
    why = QStringLiteral("unknown TYPE %1 (known: %2)")
              .arg(QuotedForMessage(driverName), DriverNames().join(QStringLiteral(", ")));
    return {};
  }
  const QStringList accepted = AcceptedAliasParams(*driver);
  TParams writable;
  for (const auto& [name, rawValue] : params.items()) {
    const QString key = name.trimmed().toUpper();
    const QString value = rawValue.trimmed();
    if (key == kPassword)
      why = QStringLiteral(
          "a password is never written into the alias file; the login prompt asks for it when "
          "connecting");
    else if (!accepted.contains(key))
      why = QStringLiteral("a %1 alias takes %2, not %3")
                .arg(driver->name, accepted.join(QStringLiteral(", ")), QuotedForMessage(key));
    else if (HasControls(value))
      why = QStringLiteral(
                "the value of %1 holds a control character (%2), which an alias file line cannot "
                "hold")
                .arg(QuotedForMessage(key), QuotedForMessage(value));
    if (!why.isEmpty()) return {};
    if (!value.isEmpty()) writable.setValue(key, value);
  }
  return writable;
}

// Throws the refusal with the alias name in front; otherwise returns the parameters to write.
TParams Writable(const QString& alias, const QString& driverName, const TParams& params) {
  QString why;
  const TParams writable = WritableOrWhy(driverName, params, why);
  if (!why.isEmpty())
    throw EAliasEditError(QStringLiteral("Alias %1: %2").arg(EscapeControls(alias), why));
  return writable;
}

}  // namespace

// Builds a one-section text and runs the reader over it as a private file, so the answer matches
// what loading would say. The reason comes back without the message's location. FindDriver cannot
// give null here, because WritableOrWhy already accepted the driver. Returns empty text when the
// parameters are acceptable.
QString AliasParamsProblem(const QString& driver, const TParams& params) {
  QString why;
  const TParams writable = WritableOrWhy(driver, params, why);
  if (!why.isEmpty()) return why;
  // The reader's own checks, on the section as it would be written.
  QByteArray text = "[ALIAS]\n" + ParamLine(kType, FindDriver(driver)->name, "\n");
  for (const auto& [key, value] : writable.items()) text += ParamLine(key, value, "\n");
  const TAliasFile read = ReadAliasText(text, QString(), false);
  if (!read.entries.isEmpty()) return QString();
  // Unknown-parameter warnings are not leftOut, so only a refusal is returned.
  for (const TAliasProblem& p : read.problems)
    if (p.leftOut) return p.reason;
  return QStringLiteral("the alias file would not take it");
}

// Checks run in order and the first failure is returned. Control characters are looked for in the
// raw name, before the space check. taken is compared case-folded, so "sales" clashes with an
// existing "SALES".
QString AliasNameProblem(const QString& name, const QStringList& taken) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("An alias needs a name.");
  if (HasControls(name))
    return QStringLiteral("The alias name %1 holds a control character (a line break or tab).")
        .arg(QuotedForMessage(name));
  if (trimmed != name)
    return QStringLiteral("The alias name %1 begins or ends with a space.")
        .arg(QuotedForMessage(name));
  if (name.contains(QLatin1Char(']')))
    return QStringLiteral("The alias name %1 holds a \"]\", which ends a section header.")
        .arg(QuotedForMessage(name));
  if (name.compare(kDemo, Qt::CaseInsensitive) == 0)
    return QStringLiteral("DEMO is the built-in alias; choose another name.");
  for (const QString& other : taken)
    if (other.toCaseFolded() == name.toCaseFolded())
      return QStringLiteral(
                 "There is already an alias %1 (names are compared without regard "
                 "to case).")
          .arg(QuotedForMessage(other));
  return {};
}

// Lines are cut after each '\n' and keep it, so Text() joins them back into the exact bytes read.
// readBytes_ is kept for Save's change check. A missing file gives no lines and existed_ false; an
// unreadable one throws.
TAliasFileEditor::TAliasFileEditor(const QString& path) : path_(path) {
  QFile file(path);
  existed_ = file.exists();
  if (!existed_) return;
  if (!file.open(QIODevice::ReadOnly))
    throw EAliasEditError(QStringLiteral("Alias file %1 cannot be read: %2")
                              .arg(EscapeControls(path), file.errorString()));
  readBytes_ = file.readAll();
  qsizetype start = 0;
  while (start < readBytes_.size()) {
    qsizetype end = readBytes_.indexOf('\n', start);
    end = end < 0 ? readBytes_.size() : end + 1;
    lines_.append(readBytes_.mid(start, end - start));
    start = end;
  }
}

QByteArray TAliasFileEditor::Text() const {
  QByteArray text;
  for (const QByteArray& line : lines_) text += line;
  return text;
}

// Each header line opens a range that ends at the next header or at the end of the file; lines
// before the first header belong to none. Malformed headers get ranges too, so they close the
// section before them as the reader does. Example: headers at indexes 0 and 4 in 7 lines give
// {0,4} and {4,7}.
QList<TAliasFileEditor::TRange> TAliasFileEditor::ranges() const {
  QList<TRange> result;
  for (int i = 0; i < lines_.size(); ++i) {
    if (!IsAliasHeader(Trimmed(lines_[i]))) continue;
    if (!result.isEmpty()) result.last().end = i;
    result.append({i, int(lines_.size())});
  }
  return result;
}

// The value of the first TYPE line as written, or empty text when there is none.
QString TAliasFileEditor::driverIn(const TRange& range) const {
  for (int i = range.header + 1; i < range.end; ++i) {
    QString key, value;
    if (SplitAliasParam(Trimmed(lines_[i]), key, value) && key == kType) return value;
  }
  return {};
}

// A new file is judged as private, since it has no permissions yet.
QList<TAliasSection> TAliasFileEditor::Sections() const {
  const TAliasFile read = ReadAliasText(Text(), path_, existed_ && SharedWithOthers(path_));
  QList<TAliasSection> sections;
  for (const TRange& r : ranges()) {
    TAliasSection s;
    s.name = AliasHeaderName(Trimmed(lines_[r.header]));
    // Sections whose header gives no name are skipped, so numbering counts only named ones, as
    // rangeOf does.
    if (s.name.isEmpty()) continue;
    s.line = r.header + 1;
    s.driver = driverIn(r);
    for (int i = r.header + 1; i < r.end; ++i) {
      QString key, value;
      if (!SplitAliasParam(Trimmed(lines_[i]), key, value)) continue;
      // Only the first value of a repeated key is shown.
      if (key != kType && !s.params.contains(key)) s.params.setValue(key, value);
    }
    for (const TAliasProblem& p : read.problems)
      if (p.leftOut && p.line > r.header && p.line <= r.end) {
        s.problem = p.message;
        break;
      }
    sections.append(s);
  }
  return sections;
}

// section is a 0-based index among named sections, as Sections numbers them; an index past the
// last one throws.
TAliasFileEditor::TRange TAliasFileEditor::rangeOf(int section) const {
  int named = 0;
  for (const TRange& r : ranges()) {
    if (AliasHeaderName(Trimmed(lines_[r.header])).isEmpty()) continue;
    if (named++ == section) return r;
  }
  throw EAliasEditError(
      QStringLiteral("Alias file %1 has no alias number %2 (it was changed meanwhile)")
          .arg(EscapeControls(path_))
          .arg(section + 1));
}

// The file's style comes from its first line; an empty file or a first line ending in "\n" gives
// "\n".
QByteArray TAliasFileEditor::lineEnd() const {
  if (!lines_.isEmpty() && lines_.first().endsWith("\r\n")) return QByteArrayLiteral("\r\n");
  return QByteArrayLiteral("\n");
}

void TAliasFileEditor::ensureLastLineEnded() {
  // Lines must not be appended after an unterminated last line, or the first added line would join
  // it.
  if (!lines_.isEmpty() && !lines_.last().endsWith('\n')) lines_.last() += lineEnd();
}

// The alias is usable when the reader yields an entry whose 1-based header line is header+1.
// Otherwise the first left-out problem inside its range gives the reason, and the fallback message
// covers a refusal found nowhere in the range.
void TAliasFileEditor::checkUsable(int header, const QString& name,
                                   const QList<QByteArray>& before) const {
  const TAliasFile read = ReadAliasText(Text(), path_, existed_ && SharedWithOthers(path_));
  for (const TAliasEntry& e : read.entries)
    if (e.line == header + 1) return;
  int end = int(lines_.size());
  for (const TRange& r : ranges())
    if (r.header == header) end = r.end;
  const QString alias = EscapeControls(name);
  for (const TAliasProblem& p : read.problems) {
    if (!p.leftOut || p.line <= header || p.line > end) continue;
    // A line the file already had is worth its number, to be mended by
    // hand; one this change would have written is not in the file.
    QString where;
    // A line number is offered only when the same bytes appear in before.
    if (p.line <= lines_.size() && before.contains(lines_[p.line - 1]))
      where = QStringLiteral(" (line %1 of the alias file %2)")
                  .arg(QString::number(p.line), EscapeControls(path_));
    throw EAliasEditError(
        QStringLiteral("The alias %1 is not saved: %2%3.").arg(alias, p.reason, where));
  }
  throw EAliasEditError(QStringLiteral("Alias %1 would not be usable").arg(alias));
}

// Nothing reaches the disk here; a refused change only restores lines_, and Save writes the file.
void TAliasFileEditor::commitOrRestore(const QList<QByteArray>& before, int header,
                                       const QString& name) {
  try {
    checkUsable(header, name, before);
  } catch (...) {
    lines_ = before;  // the change is refused whole
    throw;
  }
}

// The name is checked against every section name, Writable refuses bad parameters, and only then
// is anything appended.
void TAliasFileEditor::Add(const QString& name, const QString& driver, const TParams& params) {
  QStringList taken;
  for (const TAliasSection& s : Sections()) taken << s.name;
  const QString problem = AliasNameProblem(name, taken);
  if (!problem.isEmpty()) throw EAliasEditError(problem);
  const TParams writable = Writable(name, driver, params);
  const QList<QByteArray> before = lines_;
  const QByteArray end = lineEnd();
  ensureLastLineEnded();
  // A blank line separates the new section from a non-blank last line; a file ending in a blank
  // line gets none.
  if (!lines_.isEmpty() && !Trimmed(lines_.last()).isEmpty()) lines_.append(end);
  const int header = int(lines_.size());
  lines_.append(QByteArray("[") + name.toUtf8() + "]" + end);
  // FindDriver cannot give null here, because Writable accepted the driver; TYPE goes in the
  // driver table's spelling.
  lines_.append(ParamLine(kType, FindDriver(driver)->name, end));
  for (const auto& [key, value] : writable.items()) lines_.append(ParamLine(key, value, end));
  commitOrRestore(before, header, name);
}

// Walks the section's lines: a line that is no parameter, and any repeat of a key already written,
// stays as it is. TYPE gets the new driver, keys in writable get their new value, keys only the
// editor owns are dropped, and other keys stay. What is still missing is added after the last
// parameter.
void TAliasFileEditor::Edit(int section, const QString& driver, const TParams& params) {
  const TRange range = rangeOf(section);
  const QString name = AliasHeaderName(Trimmed(lines_[range.header]));
  const TParams writable = Writable(name, driver, params);
  const TDriverInfo* newDriver = FindDriver(driver);
  // Lines of parameters either driver takes are this editor's to change;
  // any other key is someone's own and stays.
  QStringList owned = AcceptedAliasParams(*newDriver);
  if (const TDriverInfo* old = FindDriver(driverIn(range))) owned << AcceptedAliasParams(*old);
  // PASSWORD is not owned, so an existing password line stays, while Writable refuses a new one.
  owned.removeAll(kPassword);

  const QList<QByteArray> before = lines_;
  // Lines added to a section end as its header does.
  QByteArray end = LineEnding(lines_[range.header]);
  if (end.isEmpty()) end = lineEnd();
  QStringList written;
  QList<QByteArray> kept;
  int lastParam = -1;  // in kept
  for (int i = range.header + 1; i < range.end; ++i) {
    QByteArray line = lines_[i];
    QString key, value;
    if (!SplitAliasParam(Trimmed(line), key, value) || written.contains(key)) {
      kept.append(line);
      continue;
    }
    QString wanted;
    bool ours = true;
    if (key == kType)
      wanted = newDriver->name;
    else if (writable.contains(key))
      wanted = writable.value(key);
    else
      ours = owned.contains(key);
    if (!ours) {
      kept.append(line);
      lastParam = int(kept.size()) - 1;
      continue;
    }
    // An owned key with no wanted value is dropped; this clears parameters the caller left empty
    // or out, including keys only the old driver took.
    if (wanted.isEmpty()) continue;  // emptied: the line goes
    written << key;
    // TYPE is left alone when FindDriver already maps its value to the new driver; an unchanged
    // line keeps its bytes and its ending.
    const bool same = key == kType ? FindDriver(value) == newDriver : value == wanted;
    if (!same) line = ParamLine(key, wanted, LineEnding(line));
    kept.append(line);
    lastParam = int(kept.size()) - 1;
  }
  QList<QByteArray> added;
  if (!written.contains(kType)) added.append(ParamLine(kType, newDriver->name, end));
  for (const auto& [key, value] : writable.items())
    if (!written.contains(key)) added.append(ParamLine(key, value, end));
  if (!added.isEmpty()) {
    // After the section's last parameter, or right after its header.
    QByteArray& previous = lastParam >= 0 ? kept[lastParam] : lines_[range.header];
    if (!previous.endsWith('\n')) previous += end;
    for (int i = 0; i < added.size(); ++i) kept.insert(lastParam + 1 + i, added[i]);
  }
  // Only the section's lines are replaced; lines before its header and after its range are left as
  // they are.
  lines_ = lines_.mid(0, range.header + 1) + kept + lines_.mid(range.end);
  commitOrRestore(before, range.header, name);
}

// The renamed section's own name is left out of taken, so a change of case alone is allowed;
// Sections numbers as rangeOf does, so position matches section.
void TAliasFileEditor::Rename(int section, const QString& newName) {
  const TRange range = rangeOf(section);
  QStringList taken;
  int position = 0;
  for (const TAliasSection& s : Sections())
    if (position++ != section) taken << s.name;
  const QString problem = AliasNameProblem(newName, taken);
  if (!problem.isEmpty()) throw EAliasEditError(problem);
  const QList<QByteArray> before = lines_;
  QByteArray& header = lines_[range.header];
  // Only the header changes; it keeps its line ending, and the parameter lines stay.
  header = QByteArray("[") + newName.toUtf8() + "]" + LineEnding(header);
  commitOrRestore(before, range.header, newName);
}

// The header and every parameter line go; the section's comment and blank lines stay. No check
// follows, unlike the other changes.
void TAliasFileEditor::Remove(int section) {
  const TRange range = rangeOf(section);
  QList<QByteArray> kept;
  for (int i = range.header + 1; i < range.end; ++i)
    if (IsAliasCommentOrBlank(Trimmed(lines_[i]))) kept.append(lines_[i]);
  lines_ = lines_.mid(0, range.header) + kept + lines_.mid(range.end);
}

// The file is read again and compared with the bytes last read, existence included, so a change
// made elsewhere since then is not overwritten.
void TAliasFileEditor::Save() {
  const QString where = EscapeControls(path_);
  QFile current(path_);
  const bool existsNow = current.exists();
  QByteArray onDisk;
  if (existsNow && current.open(QIODevice::ReadOnly)) onDisk = current.readAll();
  if (existsNow != existed_ || onDisk != readBytes_)
    throw EAliasEditError(
        QStringLiteral("Alias file %1 was changed by someone else since it was read; nothing was "
                       "saved. Open the aliases again to see the file as it is now.")
            .arg(where));
  // PASSWORD lines are refused only when the file already exists and others may read it, matching
  // the reader's own rule.
  if (existsNow && SharedWithOthers(path_)) {
    for (const TRange& r : ranges())
      for (int i = r.header + 1; i < r.end; ++i) {
        QString key, value;
        if (!SplitAliasParam(Trimmed(lines_[i]), key, value) || key != kPassword) continue;
        throw EAliasEditError(
            QStringLiteral("Alias file %1 is not saved: line %2 (alias %3) holds a PASSWORD and "
                           "others may read the file. Remove that line, or make the file "
                           "private with chmod 600 %1; without it the login prompt asks for the "
                           "password when connecting.")
                .arg(where, QString::number(i + 1),
                     EscapeControls(AliasHeaderName(Trimmed(lines_[r.header])))));
      }
  }
  const QString folder = QFileInfo(path_).absolutePath();
  if (!QDir().mkpath(folder))
    throw EAliasEditError(
        QStringLiteral("Alias file %1 cannot be saved: its folder cannot be made").arg(where));
  // The file itself when the path is a link to it, so that the link stays.
  const QString target =
      QFileInfo(path_).isSymLink() ? QFileInfo(path_).canonicalFilePath() : path_;
  QSaveFile file(target.isEmpty() ? path_ : target);
  const QByteArray text = Text();
  // Unbuffered, so that a short write (a full disk, a size limit) shows in
  // what write returns: a buffered one was found committed cut short.
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                       file.write(text) == text.size() && file.flush();
  if (!written) file.cancelWriting();
  if (!written || !file.commit())
    throw EAliasEditError(QStringLiteral("Alias file %1 cannot be saved (%2); it is as it was.")
                              .arg(where, file.errorString()));
  // The saved text becomes the new baseline, so a further Save from the same editor passes the
  // change check.
  existed_ = true;
  readBytes_ = text;
}

}  // namespace strandix
