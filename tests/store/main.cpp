#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  // The SQL driver plugins are found through the application object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
