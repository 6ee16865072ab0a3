#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // The log's stderr copy drowns test output; tests capture lines through the listener instead.
    setenv("OAK_LOG_STDERR", "0", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
