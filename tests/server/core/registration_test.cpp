/*
 * Checks how the command line arguments choose between serving, registering and unregistering, and
 * what text the D-Bus activation file gets for a given program path.
 */
#include "server/core/registration.h"

#include <gtest/gtest.h>

namespace quorlin {
namespace {

// The switch counts in either case after --, - or /. The bare word has no prefix and so leaves the
// program serving, as an unrelated switch does.
TEST(QuorlinRegistration, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        ServerCommand command;
    } cases[] = {
        {{}, ServerCommand::Serve},
        {{"--regserver"}, ServerCommand::Register},
        {{"/RegServer"}, ServerCommand::Register},
        {{"-REGSERVER"}, ServerCommand::Register},
        {{"--unregserver"}, ServerCommand::Unregister},
        {{"/UnregServer"}, ServerCommand::Unregister},
        {{"regserver"}, ServerCommand::Serve},
        {{"-platform", "offscreen"}, ServerCommand::Serve},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseServerCommand(c.args), c.command) << testing::PrintToString(c.args);
}

TEST(QuorlinRegistration, ActivationFileNamesTheProgramQuotedWhereNeeded) {
    EXPECT_EQ(ServiceFileText("/opt/tessary/bin/quorlin32"),
              "[D-BUS Service]\nName=QUORLIB.Quorlin32\nExec=/opt/tessary/bin/quorlin32\n");
    EXPECT_EQ(ServiceFileText("/home/ann/my apps/quorlin32"),
              "[D-BUS Service]\nName=QUORLIB.Quorlin32\nExec='/home/ann/my apps/quorlin32'\n");
    // A single-quoted part cannot hold a quote, so the quoting is closed after it, an escaped
    // quote is added and the quoting is opened again before s.
    EXPECT_EQ(ServiceFileText("/x/it's/quorlin32"),
              "[D-BUS Service]\nName=QUORLIB.Quorlin32\nExec='/x/it'\\''s/quorlin32'\n");
}

}  // namespace
}  // namespace quorlin
