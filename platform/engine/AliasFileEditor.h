// Changing the alias file in place: the aliases a person adds, edits,
// renames and deletes, with every other line of the file (comments, blank
// lines, lines the reader does not know) kept byte for byte.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/engine/EngineErrors.h"
#include "platform/engine/Params.h"

namespace strandix {

// A change the alias file cannot take, or a save that failed; the message
// says which alias or file and why, and the file on disk is as it was.
class EAliasEditError : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

// One [NAME] section of the file as it is written, whether or not the
// reader takes it.
struct TAliasSection {
  QString name;     // as its header spells it
  QString driver;   // its TYPE, as written (may be unknown)
  TParams params;   // its NAME=value lines but TYPE, names upper case, in file order
  int line = 0;     // line of its header
  QString problem;  // why the reader leaves it out; empty for a usable alias
};

// Why name cannot be the name of a new or renamed alias (empty, a "]",
// a control character such as a line break, DEMO, or one of taken compared
// as the alias file compares names: case folded); empty text when it can.
QString AliasNameProblem(const QString& name, const QStringList& taken);

// Why an alias of driver with params would not be usable, in the words
// of the file's reader and the editor but without where ("'CONNECT
// TIMEOUT' takes ..."); empty text when it would be.
QString AliasParamsProblem(const QString& driver, const TParams& params);

class TAliasFileEditor {
 public:
  // Reads the file at path; a missing file is an empty one. Throws
  // EAliasEditError when it cannot be read.
  explicit TAliasFileEditor(const QString& path);

  // The file as Save would write it.
  QByteArray Text() const;
  // Sections with a readable header, in file order; a change names its
  // section by its position here.
  QList<TAliasSection> Sections() const;

  // Each change makes an alias the reader takes, or throws with what the
  // reader says about it and leaves the text unchanged. Parameters with an
  // empty value are left out; a PASSWORD is refused (the login prompt asks
  // for it). Edit rewrites only the lines whose value changed, removes the
  // lines of parameters the driver takes that were emptied, and adds new
  // ones after the section's last parameter; comments and unknown lines
  // stay where they are.
  void Add(const QString& name, const QString& driver, const TParams& params);
  void Edit(int section, const QString& driver, const TParams& params);
  // Changes the header line alone.
  void Rename(int section, const QString& newName);
  // Removes the header and the section's parameter and malformed lines
  // (which would otherwise fall into the section before); its comments and
  // blank lines stay.
  void Remove(int section);

  // Writes the text through a temporary file renamed into place, so that
  // a failure leaves the old file whole. Refuses, saying why, when the file
  // holds a PASSWORD while others may read it, and when the file was
  // changed by someone else since it was read.
  void Save();

 private:
  struct TRange {
    int header = -1;  // index into lines_
    int end = 0;      // one past the section's last line
  };
  QList<TRange> ranges() const;
  TRange rangeOf(int section) const;
  // The driver a section names: its first TYPE line's value.
  QString driverIn(const TRange& range) const;
  QByteArray lineEnd() const;
  void ensureLastLineEnded();
  // Throws unless the section whose header is at index header is usable;
  // before is the text as it was, to tell the file's lines from new ones.
  void checkUsable(int header, const QString& name, const QList<QByteArray>& before) const;
  // Throws with the reader's words when lines would not give a usable
  // alias at header; restores lines_ then.
  void commitOrRestore(const QList<QByteArray>& before, int header, const QString& name);

  QString path_;
  bool existed_ = false;
  QByteArray readBytes_;     // the file as it was read, to see whether it changed since
  QList<QByteArray> lines_;  // each with its own line end; the last may have none
};

}  // namespace strandix
