#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // The log's stderr copy drowns test output; tests capture lines through the listener instead.
    setenv("OAK_LOG_STDERR", "0", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the cases (ctest's discovery, at build time) needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
