// A main window on a demo database file of its own, with its own store and
// no alias file, and scripted dialogs: what the window tests start from.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "demo/MainWindow.h"
#include "platform/engine/Session.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/demo/DemoFile.h"

namespace strandix {

// The files a main window reads when it starts (the demo database, the
// store, the alias file) in a directory of the test's own, named by the
// environment for the test's length. No alias file exists until a test
// writes one.
class TDemoFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("demo.sqlite"));
    WriteDemoFile(path_);
    qputenv("STRANDIX_DEMO_DB", path_.toLocal8Bit());
    qputenv("STRANDIX_REGISTRY", dir_.filePath(QStringLiteral("registry.sqlite")).toLocal8Bit());
    qputenv("STRANDIX_ALIASES", dir_.filePath(QStringLiteral("none.conf")).toLocal8Bit());
    Session().ReloadAliases();
  }
  void TearDown() override {
    qunsetenv("STRANDIX_ALIASES");
    qunsetenv("STRANDIX_DEMO_DB");
    qunsetenv("STRANDIX_REGISTRY");
    Session().ReloadAliases();
  }
  QString AliasesPath() const { return dir_.filePath(QStringLiteral("aliases.conf")); }
  // Writes the alias file as a person keeps it (readable by its owner only)
  // and makes the session read it.
  void WriteAliases(const QByteArray& content) {
    QFile f(AliasesPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("STRANDIX_ALIASES", AliasesPath().toLocal8Bit());
    Session().ReloadAliases();
  }

  QTemporaryDir dir_;
  QString path_;
};

class TDemoWindowTest : public TDemoFilesTest {
 protected:
  void SetUp() override {
    TDemoFilesTest::SetUp();
    if (!HasFatalFailure()) OpenWindow();
  }
  void TearDown() override {
    w_.reset();
    TDemoFilesTest::TearDown();
  }
  void OpenWindow() {
    w_.reset();  // the structure component writes its cache as it goes
    w_ = std::make_unique<TFMain>();
    w_->resize(900, 600);
    w_->show();
    w_->ComboBox2->setCurrentIndex(w_->ComboBox2->findText(QStringLiteral("DEMO")));
    w_->ComboBox2Change();
  }
  void ChooseTable(const QString& table) {
    w_->ComboBox1->setCurrentIndex(w_->ComboBox1->findText(table));
    w_->ComboBox1Change();
  }

  TScriptedDialogsScope scope_;
  std::unique_ptr<TFMain> w_;
};

}  // namespace strandix
