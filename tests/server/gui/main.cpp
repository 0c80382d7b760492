// The server's window and bus tests: offscreen, on a session bus of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <memory>

#include "private_bus.h"

namespace {
std::unique_ptr<quorlin::test::PrivateBus> g_bus;
}

quorlin::test::PrivateBus* quorlin::test::Bus() {
    return g_bus.get();
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing |= std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    // Before anything in the process touches D-Bus.
    if (!listing) g_bus = std::make_unique<quorlin::test::PrivateBus>();
    int status;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    g_bus.reset();
    return status;
}
