/*
 * Runs every test inside one TApplication, using the offscreen Qt platform unless the environment
 * already names one.
 */
#include <gtest/gtest.h>

#include "platform/ui/qt/Application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  strandix::TApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
