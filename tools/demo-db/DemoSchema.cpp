/*
 * Turns the installed schema SQL into engine-specific statements. ParseDemoSchema strips comments,
 * splits at line-ending semicolons and classifies each statement as a CREATE TABLE, an added
 * foreign key or a CREATE INDEX, raising on anything else. DemoSchema caches the parse per file
 * path behind a mutex. CreateStatements then folds SQLite's foreign keys into their tables,
 * replaces each {NAME} placeholder with the engine's type from EngineType's table, and gives
 * MariaDB tables InnoDB and utf8mb4.
 */
#include "tools/demo-db/DemoSchema.h"

#include <QFile>
#include <QRegularExpression>
#include <map>
#include <mutex>

#include "platform/engine/InstalledFiles.h"
#include "tools/demo-db/DemoErrors.h"

namespace strandix::demodb {

namespace {

QString StripComments(const QString& source) {
  // Removes from each "--" to the end of its line.
  static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
  QString text = source;
  return text.remove(comment);
}

QString SimplifiedStatement(const QString& text) {
  // Keep line structure readable in error messages but drop blank edges.
  return text.trimmed();
}

QString ReplacePlaceholders(const QString& text, TDemoEngine engine) {
  // A placeholder is upper-case letters and underscores in braces, e.g. {MONEY}.
  static const QRegularExpression placeholder(QStringLiteral("\\{([A-Z_]+)\\}"));
  QString out;
  qsizetype last = 0;
  auto it = placeholder.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    const QString type = EngineType(m.captured(1), engine);
    if (type.isEmpty()) {
      throw EDemoDatabaseError(
          QStringLiteral("Demo schema: unknown type placeholder {%1} in \"%2\"")
              .arg(m.captured(1), text.left(60)));
    }
    // Copies the text since the previous match, then the type: on MariaDB "price {MONEY}" becomes
    // "price DECIMAL(12,2)".
    out += text.mid(last, m.capturedStart() - last) + type;
    last = m.capturedEnd();
  }
  out += text.mid(last);
  return out;
}

}  // namespace

// Names come in the order of the CREATE TABLE statements in the file; DropDemoTables reverses that
// order.
QStringList TDemoSchema::tableNames() const {
  QStringList names;
  for (const auto& s : statements)
    if (s.kind == TDemoStatement::Kind::CreateTable) names << s.table;
  return names;
}

TDemoSchema ParseDemoSchema(const QString& source) {
  // A statement ends only at a semicolon followed by spaces or tabs and then a newline or the end
  // of the text; a semicolon elsewhere on a line does not split it.
  static const QRegularExpression terminator(QStringLiteral(";[ \t]*(\n|$)"));
  // The patterns are anchored at the start of the trimmed statement and ignore case.
  static const QRegularExpression createTable(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression addForeignKey(
      QStringLiteral(
          "^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+CONSTRAINT\\s+(\\w+)\\s+FOREIGN\\s+KEY\\b"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression createIndex(
      QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+\\w+\\s+ON\\s+(\\w+)"),
      QRegularExpression::CaseInsensitiveOption);

  TDemoSchema schema;
  const QStringList pieces = StripComments(source).split(terminator);
  for (const QString& piece : pieces) {
    const QString text = SimplifiedStatement(piece);
    // Skips empty pieces, such as the one after the last semicolon or one that held only comments.
    if (text.isEmpty()) continue;
    TDemoStatement st;
    st.text = text;
    if (auto m = createTable.match(text); m.hasMatch()) {
      st.kind = TDemoStatement::Kind::CreateTable;
      st.table = m.captured(1);
    } else if (auto m2 = addForeignKey.match(text); m2.hasMatch()) {
      st.kind = TDemoStatement::Kind::AddForeignKey;
      st.table = m2.captured(1);
      st.constraint = m2.captured(2);
    } else if (auto m3 = createIndex.match(text); m3.hasMatch()) {
      st.kind = TDemoStatement::Kind::CreateIndex;
      st.table = m3.captured(2);
    } else {
      throw EDemoDatabaseError(
          QStringLiteral("Demo schema: statement not understood: \"%1\"").arg(text.left(80)));
    }
    schema.statements << st;
  }
  return schema;
}

QString DemoSchemaPath() { return InstalledDataPath(QStringLiteral("demo/schema.sql")); }

// Read once per file: a failed read raises again on the next call, and a
// test that points STRANDIX_DATA_DIR elsewhere reads that file. Entries are
// never dropped, so the references handed out stay valid.
const TDemoSchema& DemoSchema() {
  static std::mutex mutex;
  static std::map<QString, TDemoSchema> read;
  const QString path = DemoSchemaPath();
  const std::lock_guard lock(mutex);
  // A failed read is never stored, so the next call opens the file again.
  if (const auto found = read.find(path); found != read.end()) return found->second;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EDemoDatabaseError(
        QStringLiteral("Cannot read the demo schema %1 (%2); it is installed with the program, "
                       "or STRANDIX_DATA_DIR names the folder that holds demo/")
            .arg(path, file.errorString()));
  // std::map nodes do not move on insert, so references returned earlier stay valid.
  return read.emplace(path, ParseDemoSchema(QString::fromUtf8(file.readAll()))).first->second;
}

QString EngineType(const QString& placeholder, TDemoEngine engine) {
  struct Row {
    const char* placeholder;
    const char* sqlite;
    const char* postgresql;
    const char* mariadb;
    const char* firebird;
  };
  // SQLite keeps the declared type as written; the catalogue reads the field
  // kind from it (TEXT a string, MEMO a memo, GRAPHIC a picture, MONEY money).
  static const Row rows[] = {
      {"TEXT", "TEXT", "TEXT", "VARCHAR(255)", "VARCHAR(255)"},
      {"MEMO", "MEMO", "TEXT", "TEXT", "BLOB SUB_TYPE TEXT"},
      {"PICTURE", "GRAPHIC", "BYTEA", "MEDIUMBLOB", "BLOB SUB_TYPE BINARY"},
      {"BOOLEAN", "BOOLEAN", "BOOLEAN", "BOOLEAN", "BOOLEAN"},
      {"TIMESTAMP", "TIMESTAMP", "TIMESTAMP", "DATETIME", "TIMESTAMP"},
      {"MONEY", "MONEY", "MONEY", "DECIMAL(12,2)", "NUMERIC(12,2)"},
      {"DOUBLE", "DOUBLE", "DOUBLE PRECISION", "DOUBLE", "DOUBLE PRECISION"},
      {"AUTOINC_KEY", "INTEGER PRIMARY KEY AUTOINCREMENT",
       "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY",
       "INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY",
       "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
  };
  // Placeholders match exactly, case included; an unknown one, or any placeholder on ODBC, yields
  // an empty string, which ReplacePlaceholders reports as an error.
  for (const Row& r : rows) {
    if (placeholder != QLatin1String(r.placeholder)) continue;
    switch (engine) {
      case TDemoEngine::SQLite:
        return QString::fromLatin1(r.sqlite);
      case TDemoEngine::PostgreSQL:
        return QString::fromLatin1(r.postgresql);
      case TDemoEngine::MariaDB:
        return QString::fromLatin1(r.mariadb);
      case TDemoEngine::Firebird:
        return QString::fromLatin1(r.firebird);
      case TDemoEngine::Odbc:
        return QString();
    }
  }
  return QString();
}

QStringList CreateStatements(const TDemoSchema& schema, TDemoEngine engine) {
  QList<TDemoStatement> statements = schema.statements;
  if (engine == TDemoEngine::SQLite) {
    // Move each added foreign key into its table's CREATE TABLE, before the
    // closing parenthesis. SQLite checks references only when rows change,
    // so a table may name a master created after it.
    static const QRegularExpression addPrefix(QStringLiteral("^ALTER\\s+TABLE\\s+\\w+\\s+ADD\\s+"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Each foreign key goes into the CREATE TABLE of its table, compared without regard to case,
    // with its "ALTER TABLE x ADD " prefix removed.
    for (const auto& fk : schema.statements) {
      if (fk.kind != TDemoStatement::Kind::AddForeignKey) continue;
      for (auto& st : statements) {
        if (st.kind != TDemoStatement::Kind::CreateTable ||
            st.table.compare(fk.table, Qt::CaseInsensitive) != 0)
          continue;
        QString constraint = fk.text;
        constraint.remove(addPrefix);
        // Inserts just after the last non-space character before the final ")", so the constraint
        // becomes a last table element on its own line.
        qsizetype close = st.text.lastIndexOf(QLatin1Char(')'));
        while (close > 0 && st.text.at(close - 1).isSpace()) --close;
        st.text.insert(close, QStringLiteral(",\n  ") + constraint.simplified());
      }
    }
    // The folded foreign keys are dropped so they are not also run as ALTER TABLE on SQLite.
    statements.removeIf(
        [](const TDemoStatement& s) { return s.kind == TDemoStatement::Kind::AddForeignKey; });
  }
  QStringList out;
  for (const auto& st : statements) {
    QString text = ReplacePlaceholders(st.text, engine);
    // The MariaDB suffix is appended only to CREATE TABLE, after placeholders are replaced.
    if (engine == TDemoEngine::MariaDB && st.kind == TDemoStatement::Kind::CreateTable)
      text += QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    out << text;
  }
  return out;
}

}  // namespace strandix::demodb
