/*
 * Maps the test Engine values to names, driver rows and alias parameters, and runs setup
 * statements; the macro in the header opens a TDatabase from these parameters. SQLite needs only a
 * file path, while the server engines take their host, port, user and database from the facts
 * passed in.
 */
#include "tests/engine/EngineFixture.h"

#include "platform/engine/EngineErrors.h"

namespace strandix::testing {

const char* EngineName(Engine e) {
  switch (e) {
    case Engine::SQLite:
      return "SQLite";
    case Engine::PostgreSQL:
      return "PostgreSQL";
    case Engine::MariaDB:
      return "MariaDB";
    case Engine::Firebird:
      return "Firebird";
  }
  // Reached only for a value outside the enum, since every enumerator returns from the switch.
  return "?";
}

const char* DriverNameOf(Engine e) {
  switch (e) {
    case Engine::SQLite:
      return "STANDARD";
    case Engine::PostgreSQL:
      return "POSTGRESQL";
    case Engine::MariaDB:
      return "MYSQL";
    case Engine::Firebird:
      return "INTRBASE";
  }
  return "?";
}

TParams EngineParams(Engine e, const TTestEngineFacts& facts, const QString& sqliteDir) {
  TParams p;
  switch (e) {
    case Engine::SQLite:
      p.setValue("PATH", sqliteDir + "/engine-test.sqlite");
      break;
    case Engine::Firebird:
      // Firebird's database file, or its host:path form, goes in SERVER NAME; no PASSWORD is set
      // for it.
      p.setValue("SERVER NAME", facts.database);
      p.setValue("USER NAME", facts.user);
      break;
    case Engine::PostgreSQL:
    case Engine::MariaDB:
      p.setValue("SERVER NAME", QStringLiteral("%1:%2").arg(facts.host).arg(facts.port));
      p.setValue("DATABASE NAME", facts.database);
      p.setValue("USER NAME", facts.user);
      p.setValue("PASSWORD", facts.password);
      break;
  }
  return p;
}

QString EngineCase(Engine e, const QString& name) {
  // Only Firebird folds to upper case; PostgreSQL's folding to lower case leaves names written in
  // lower case unchanged.
  return e == Engine::Firebird ? name.toUpper() : name;
}

void ExecAll(TDatabase& db, const QStringList& statements, bool tolerant) {
  for (const QString& s : statements) {
    try {
      db.ExecSQL(s);
    } catch (const EDatabaseError&) {
      // Only EDatabaseError is swallowed; any other exception propagates even in tolerant mode,
      // and the remaining statements still run after a tolerated failure.
      if (!tolerant) throw;
    }
  }
}

}  // namespace strandix::testing
