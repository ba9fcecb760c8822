/*
 * Checks alias file text line by line through TAliasFileReader, which is always before the first
 * section, inside an accepted section, or skipping one. A header first closes the section before
 * it through endSection, then checks its own name; parameter lines fill the current entry.
 * endSection checks the driver, required and one-of parameters, timeout and password, and either
 * appends the entry or reports a single left-out problem. ReadAliasFile and ReadAliasText feed the
 * lines, and finish closes the last section and returns the entries and the problems sorted by
 * line.
 */
#include "platform/engine/AliasFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "platform/engine/ConnectTimeout.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/PrintableText.h"

namespace strandix {

namespace {

const QString kType = QStringLiteral("TYPE");
const QString kPassword = QStringLiteral("PASSWORD");
const QString kUserName = QStringLiteral("USER NAME");

// Reads the file line by line. Every alias name seen is kept in a hash, so
// that a duplicate is found without walking the aliases read before.
class TAliasFileReader {
 public:
  // shared_ decides whether a PASSWORD key leaves its section out.
  TAliasFileReader(const QString& path, bool shared) : path_(path), shared_(shared) {}

  // Lines arrive trimmed; any line starting with '[' opens a section even when malformed, so a
  // broken header still closes the section before it.
  void readLine(int lineNo, const QString& line) {
    if (IsAliasCommentOrBlank(line)) return;
    if (IsAliasHeader(line))
      startSection(lineNo, line);
    else
      parameterLine(lineNo, line);
  }

  // The last section has no header after it to close it, so it is closed here; result_ is moved
  // out, so the reader is spent afterwards.
  TAliasFile finish() {
    endSection();
    std::stable_sort(
        result_.problems.begin(), result_.problems.end(),
        [](const TAliasProblem& a, const TAliasProblem& b) { return a.line < b.line; });
    return std::move(result_);
  }

 private:
  // Lines before the first section, in a section, or in a section left out.
  enum class State { BeforeFirstSection, InSection, Skipping };

  // The bare reason is kept apart from the full message so that callers can show it alone;
  // consequence goes only into the message.
  void report(const QString& alias, int line, bool leftOut, const QString& what,
              const QString& consequence = QString()) {
    QString where =
        QStringLiteral("Alias file %1, line %2").arg(EscapeControls(path_), QString::number(line));
    if (!alias.isEmpty()) where += QStringLiteral(", alias %1").arg(alias);
    result_.problems.append(
        {alias, line, leftOut, where + QStringLiteral(": ") + what + consequence, what});
  }

  // Reports the current section once and skips the rest of it.
  void leaveOut(int line, const QString& what) {
    // Skipping makes parameterLine ignore the section's remaining lines and endSection return at
    // once, so a section yields at most one left-out problem.
    report(current_.name, line, true, what, QStringLiteral("; this alias is left out"));
    state_ = State::Skipping;
  }

  void startSection(int lineNo, const QString& line) {
    // The previous section is judged before this header is looked at, so its problems are reported
    // first.
    endSection();
    // Until the header passes every check the state stays Skipping, so a refused header drops
    // every line up to the next one.
    state_ = State::Skipping;
    current_ = TAliasEntry();
    keyLines_.clear();
    const QString name = AliasHeaderName(line);
    const QString skipped = QStringLiteral("; the lines up to the next section are left out");
    // AliasHeaderName gives empty text both for a header without a closing ']' and for "[ ]", so
    // both count as malformed.
    if (name.isEmpty()) {
      report({}, lineNo, true,
             QStringLiteral("malformed section header, expected [ALIAS]") + skipped);
      return;
    }
    if (HasControls(name)) {
      report({}, lineNo, true,
             QStringLiteral("the alias name %1 holds a control character")
                     .arg(QuotedForMessage(name)) +
                 skipped);
      return;
    }
    current_.name = name;
    current_.line = lineNo;
    if (name.compare(QStringLiteral("DEMO"), Qt::CaseInsensitive) == 0) {
      leaveOut(lineNo, QStringLiteral("DEMO is the built-in alias and cannot be redefined"));
      return;
    }
    // Names compare case-folded, so [Sales] after [SALES] is a duplicate. A name is recorded
    // before endSection judges its section, so a repeat is refused even when the first section was
    // itself left out.
    const auto first = firstLines_.constFind(name.toCaseFolded());
    if (first != firstLines_.cend()) {
      leaveOut(lineNo, QStringLiteral("alias defined twice (first on line %1)").arg(*first));
      return;
    }
    firstLines_.insert(name.toCaseFolded(), lineNo);
    state_ = State::InSection;
  }

  void parameterLine(int lineNo, const QString& line) {
    if (state_ == State::Skipping) return;
    // Only the first stray line before any header is reported; Skipping then hides the rest until
    // a header arrives.
    if (state_ == State::BeforeFirstSection) {
      report({}, lineNo, true,
             QStringLiteral("parameter outside any [ALIAS] section; the lines before the first "
                            "section are left out"));
      state_ = State::Skipping;
      return;
    }
    QString key, value;
    // SplitAliasParam refuses a line with no '=' or with '=' as its first character.
    if (!SplitAliasParam(line, key, value)) {
      leaveOut(lineNo, QStringLiteral("malformed line, expected NAME=value"));
      return;
    }
    // Keys come upper-cased from SplitAliasParam, so "Server=" and "SERVER=" in one section
    // collide.
    const auto first = keyLines_.constFind(key);
    if (first != keyLines_.cend()) {
      leaveOut(lineNo, QStringLiteral("parameter %1 given twice (first on line %2)")
                           .arg(QuotedForMessage(key), QString::number(*first)));
      return;
    }
    keyLines_.insert(key, lineNo);
    // TYPE stays out of params; a known driver is stored in the driver table's spelling, and an
    // unknown one as written so that endSection can quote it.
    if (key == kType) {
      const TDriverInfo* d = FindDriver(value);
      current_.driver = d ? d->name : value;
    } else {
      current_.params.setValue(key, value);
    }
  }

  void endSection() {
    // Only a section still InSection is judged; setting Skipping first makes a second call do
    // nothing.
    if (state_ != State::InSection) return;
    state_ = State::Skipping;
    // An empty TYPE value also ends up here and is reported at the header line.
    if (current_.driver.isEmpty()) {
      leaveOut(current_.line, QStringLiteral("no TYPE given"));
      return;
    }
    const TDriverInfo* driver = FindDriver(current_.driver);
    if (!driver) {
      // The driver is non-empty only after a TYPE line, so keyLines_ holds that line's number.
      leaveOut(keyLines_.value(kType),
               QStringLiteral("unknown TYPE %1 (known: %2)")
                   .arg(QuotedForMessage(current_.driver), DriverNames().join(", ")));
      return;
    }
    const QStringList accepted = AcceptedAliasParams(*driver);
    // Unknown keys are gathered only to be named in a left-out message or warned about once the
    // section is accepted.
    QStringList unknown;  // "'KEY' (line N)"
    TParams params;
    for (const auto& [key, value] : current_.params.items()) {
      if (accepted.contains(key))
        params.setValue(key, value);
      else
        unknown << QStringLiteral("%1 (line %2)")
                       .arg(QuotedForMessage(key), QString::number(keyLines_.value(key)));
    }
    const QString takes =
        QStringLiteral("a %1 alias takes %2").arg(driver->name, accepted.join(", "));
    // Unknown keys are named only as an aside when the section is dropped for another reason.
    const QString alsoUnknown =
        unknown.isEmpty()
            ? QString()
            : QStringLiteral(" (also unknown: %1; %2)").arg(unknown.join(", "), takes);
    // An empty value counts as missing.
    for (const QString& p : driver->requiredParams)
      if (params.value(p).isEmpty()) {
        leaveOut(
            current_.line,
            QStringLiteral("missing required parameter %1").arg(QuotedForMessage(p)) + alsoUnknown);
        return;
      }
    if (!NamesOneOfParams(*driver, params)) {
      QStringList names;
      for (const QString& p : driver->oneOfParams) names << QuotedForMessage(p);
      leaveOut(current_.line, QStringLiteral("an alias of TYPE=%1 names %2")
                                      .arg(driver->name, names.join(QStringLiteral(" or "))) +
                                  alsoUnknown);
      return;
    }
    // ConnectTimeoutSeconds gives a negative number for text it refuses; the problem is placed on
    // the timeout's own line.
    if (params.contains(kConnectTimeoutParam) &&
        ConnectTimeoutSeconds(params.value(kConnectTimeoutParam)) < 0) {
      leaveOut(keyLines_.value(kConnectTimeoutParam),
               QStringLiteral("%1 takes a whole number of seconds from 1 to %2, not %3")
                   .arg(QuotedForMessage(kConnectTimeoutParam), QString::number(kMaxConnectTimeout),
                        QuotedForMessage(params.value(kConnectTimeoutParam))));
      return;
    }
    // A password in a file others may read drops the whole alias rather than just the key, so no
    // connection uses it.
    if (shared_ && params.contains(kPassword)) {
      leaveOut(keyLines_.value(kPassword),
               QStringLiteral("a PASSWORD is only used from an alias file that no one but its "
                              "owner can read (chmod 600 %1); remove it to be asked for the "
                              "password instead")
                   .arg(EscapeControls(path_)));
      return;
    }
    // Warnings for unknown keys are added only once the alias is accepted; leftOut false marks
    // that the alias stays.
    for (const auto& [key, value] : current_.params.items())
      if (!accepted.contains(key))
        report(current_.name, keyLines_.value(key), false,
               QStringLiteral("unknown parameter %1 is ignored (%2)")
                   .arg(QuotedForMessage(key), takes));
    // Only accepted keys reach the stored entry.
    current_.params = params;
    result_.entries.append(std::move(current_));
  }

  QString path_;
  bool shared_;
  TAliasFile result_;
  State state_ = State::BeforeFirstSection;
  TAliasEntry current_;
  QHash<QString, int> keyLines_;    // keys of the current section (upper case) -> line
  QHash<QString, int> firstLines_;  // alias names seen (case folded) -> header line
};

}  // namespace

// Expects a trimmed line; ';' and '#' start a comment only at the line's start, so "KEY=a;b" keeps
// "a;b" as its value.
bool IsAliasCommentOrBlank(const QString& line) {
  return line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'));
}

bool IsAliasHeader(const QString& line) { return line.startsWith(QLatin1Char('[')); }

// "[ Sales ]" gives "Sales"; "[Sales" and "[]" give empty text.
QString AliasHeaderName(const QString& line) {
  if (!IsAliasHeader(line) || !line.endsWith(QLatin1Char(']'))) return {};
  return line.mid(1, line.size() - 2).trimmed();
}

// Splits at the first '=', so "A=b=c" gives key "A" and value "b=c"; a line beginning with '=' is
// refused because its key would be empty.
bool SplitAliasParam(const QString& line, QString& key, QString& value) {
  if (IsAliasCommentOrBlank(line) || IsAliasHeader(line)) return false;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq <= 0) return false;
  key = line.left(eq).trimmed().toUpper();
  value = line.mid(eq + 1).trimmed();
  return true;
}

// The order of the list is the order in which messages name the keys.
QStringList AcceptedAliasParams(const TDriverInfo& driver) {
  QStringList accepted = driver.requiredParams + driver.oneOfParams + driver.optionalParams;
  if (driver.sqlBased)
    for (const QString& p : {kUserName, kPassword})
      if (!accepted.contains(p)) accepted << p;
  accepted << kConnectTimeoutParam;
  return accepted;
}

// Any group or other bit counts, so mode 640 is shared and 600 is not.
bool SharedWithOthers(const QString& path) {
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
  return (QFileInfo(path).permissions() & others) != 0;
}

// Lines are split on '\n' only, and trimming drops the '\r' of CRLF lines. A final newline adds no
// empty line, because the loop stops at the end of the text. Lines are numbered from 1.
TAliasFile ReadAliasText(const QByteArray& text, const QString& path, bool sharedWithOthers) {
  TAliasFileReader reader(path, sharedWithOthers);
  int lineNo = 0;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf('\n', start);
    if (end < 0) end = text.size();
    reader.readLine(++lineNo, QString::fromUtf8(text.mid(start, end - start)).trimmed());
    start = end + 1;
  }
  return reader.finish();
}

TAliasFile ReadAliasFile(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) {
    TAliasFile unreadable;
    const QString reason = QStringLiteral("cannot be read (%1)").arg(file.errorString());
    unreadable.problems.append({QString(), 0, true,
                                QStringLiteral("Alias file %1: %2; only DEMO is available")
                                    .arg(EscapeControls(path), reason),
                                reason});
    return unreadable;
  }
  return ReadAliasText(file.readAll(), path, SharedWithOthers(path));
}

}  // namespace strandix
