// The fixture schema of the catalogue tests, written for each engine, and
// the facts each reader must give for it.
#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

#include "tests/engine/EngineFixture.h"

namespace strandix::testing {

struct ExpectedField {
  QString name;
  int code;
  bool required;
  int width;
};

struct ExpectedForeignKey {
  QString master;
  QList<QPair<QString, QString>> pairs;
};

struct ExpectedTable {
  QString name;
  QList<ExpectedField> fields;
  QList<ExpectedForeignKey> foreignKeys;
  QStringList key;
};

// Statements dropping and creating the fixture (all names begin with "ec_").
QStringList FixtureDrops(Engine e);
QStringList FixtureCreates(Engine e);
// Tables of the fixture in list order, with their expected facts.
QList<ExpectedTable> FixtureFacts(Engine e);

}  // namespace strandix::testing
