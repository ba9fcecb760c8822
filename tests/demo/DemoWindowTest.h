// A main window on a demo database file of its own, with its own store and
// no alias file, and scripted dialogs: what the window tests start from.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <memory>

#include "demo/MainWindow.h"
#include "platform/engine/Session.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/demo/DemoFile.h"

namespace strandix {

class TDemoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("demo.sqlite"));
    WriteDemoFile(path_);
    qputenv("STRANDIX_DEMO_DB", path_.toLocal8Bit());
    qputenv("STRANDIX_REGISTRY", dir_.filePath(QStringLiteral("registry.sqlite")).toLocal8Bit());
    qputenv("STRANDIX_ALIASES", dir_.filePath(QStringLiteral("none.conf")).toLocal8Bit());
    Session().ReloadAliases();
    OpenWindow();
  }
  void TearDown() override {
    w_.reset();
    qunsetenv("STRANDIX_ALIASES");
    qunsetenv("STRANDIX_DEMO_DB");
    qunsetenv("STRANDIX_REGISTRY");
    Session().ReloadAliases();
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

  QTemporaryDir dir_;
  QString path_;
  TScriptedDialogsScope scope_;
  std::unique_ptr<TFMain> w_;
};

}  // namespace strandix
