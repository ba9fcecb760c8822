#include <gtest/gtest.h>

#include "platform/ui/qt/Application.h"

int main(int argc, char** argv) {
  // The program's own application object, so that its exception guard is
  // the one events pass through.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  strandix::TApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
