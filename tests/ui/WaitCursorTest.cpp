/*
 * Checks TWaitCursor, a scoped guard that shows the wait through whichever IWaitCursor
 * SetWaitCursor installed. Nested guards begin the wait once and end it once, when the outermost
 * guard ends. The end goes to the cursor that began the wait even if another was installed
 * meanwhile, and it also happens during exception unwinding. With nothing installed, a guard does
 * nothing. QtWaitCursor must set and then clear Qt's override cursor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <stdexcept>

#include "platform/seam/Dialogs.h"
#include "platform/ui/qt/QtWaitCursor.h"

namespace strandix {
namespace {

struct TCountingCursor : IWaitCursor {
  int begun = 0, ended = 0;
  void begin() override { ++begun; }
  void end() override { ++ended; }
};

class WaitCursor : public ::testing::Test {
 protected:
  // Uninstalls the cursor after every test, since the installed pointer refers to a test-local
  // object that is gone once the test returns.
  void TearDown() override { SetWaitCursor(nullptr); }
};

TEST_F(WaitCursor, NestedScopesShowItOnceAndEndItOnce) {
  TCountingCursor cursor;
  SetWaitCursor(&cursor);
  {
    TWaitCursor outer;
    EXPECT_EQ(cursor.begun, 1);
    {
      TWaitCursor inner;
      TWaitCursor innermost;
    }
    EXPECT_EQ(cursor.ended, 0) << "an inner scope ended the outer wait";
  }
  EXPECT_EQ(cursor.begun, 1);
  EXPECT_EQ(cursor.ended, 1);
}

TEST_F(WaitCursor, EndsOnExceptionAndWithTheCursorThatBegan) {
  TCountingCursor first, second;
  SetWaitCursor(&first);
  try {
    TWaitCursor wait;
    SetWaitCursor(&second);
    throw std::runtime_error("query failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(first.begun, 1);
  EXPECT_EQ(first.ended, 1);
  EXPECT_EQ(second.begun + second.ended, 0);
  SetWaitCursor(nullptr);
  TWaitCursor none;  // nothing installed: nothing to show, nothing breaks
}

TEST_F(WaitCursor, QtWaitCursorSetsAndRestoresTheOverrideCursor) {
  QtWaitCursor cursor;
  SetWaitCursor(&cursor);
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    TWaitCursor outer;
    TWaitCursor inner;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace strandix
