/*
 * Exercises platform::ChildProcess by starting the stream_peer helper from the program folder,
 * writing line commands to its input and checking the lines it writes back, its exit status and
 * the files it leaves. Each test builds its Options from peerOptions, starts the child through
 * startChild and reads with readLine under explicit timeouts before collecting the status with
 * wait. Tests that need the whole remaining output use restOf, which stops at the first read that
 * yields no line.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/program.h"
#include "testing/start_child.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::ChildProcess;

// Only the program is set here; each test fills in arguments, folder, environment or output files
// on the returned copy. The platform's executable suffix is appended so the path names the real
// file.
ChildProcess::Options peerOptions() {
  ChildProcess::Options options;
  options.program =
      platform::programFolder() / ("stream_peer" + std::string(platform::kExecutableSuffix));
  return options;
}

fs::path freshFolder(const std::string& name) {
  fs::path folder = fs::path(::testing::TempDir()) / name;
  // Removing first keeps files from an earlier run from satisfying this run's checks.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The lines of a file, whatever their ends.
std::vector<std::string> fileLines(const fs::path& file) {
  // Binary mode keeps any '\r' before '\n', which the loop strips itself: "a\r\nb\n" gives {"a",
  // "b"}.
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Every line until the output ends, waiting at most 10 s for each.
std::vector<std::string> restOf(ChildProcess& child) {
  std::vector<std::string> lines;
  while (auto line = child.readLine(10s)) lines.push_back(*line);
  return lines;
}

TEST(ChildProcess, ArgumentsArriveWholeAndInputAndOutputArePiped) {
  ChildProcess::Options options = peerOptions();
  // Spaces, embedded quotes, a trailing backslash, backslashes before a quote, an empty string and
  // a tab must each reach the child as one unchanged argument, echoed back as one "arg:" line.
  options.arguments = {"plain",    "two words", R"(say "hi")", R"(ends\)",
                       R"(a\\"b)", "",          "tab\there"};
  auto child = startChild(options);
  ASSERT_TRUE(child);
  // "exit 7" ends the peer with status 7, which wait must report once the echoed lines are read.
  ASSERT_TRUE(child->write("args\nexit 7\n"));
  std::vector<std::string> expected;
  for (const std::string& a : options.arguments) expected.push_back("arg:" + a);
  EXPECT_EQ(restOf(*child), expected);
  EXPECT_TRUE(child->outputEnded());
  EXPECT_EQ(child->wait(10s), 7);
}

TEST(ChildProcess, EnvironmentChangesAndTheWorkingFolderAreTheChildsOwn) {
  // Set in this process before the start so that the child inherits both values.
  platform::setEnvironmentVariable("TOLVANE_CHILD_REMOVED", "inherited");
  platform::setEnvironmentVariable("TOLVANE_CHILD_KEPT", "inherited");
  const fs::path folder = freshFolder("child-folder");
  ChildProcess::Options options = peerOptions();
  options.folder = folder;
  options.environment = {{"TOLVANE_CHILD_REMOVED", ""}, {"TOLVANE_CHILD_SET", "set here"}};
  auto child = startChild(options);
  // Changing this process's values after the start must not reach the child, whose environment was
  // fixed when it started.
  platform::setEnvironmentVariable("TOLVANE_CHILD_REMOVED", "");
  platform::setEnvironmentVariable("TOLVANE_CHILD_KEPT", "");
  ASSERT_TRUE(child);
  ASSERT_TRUE(child->write(
      "env TOLVANE_CHILD_REMOVED\nenv TOLVANE_CHILD_SET\nenv TOLVANE_CHILD_KEPT\ncwd\n"));
  // Closing the input makes the peer report "input ended" as its fifth line and exit with 0.
  child->closeInput();
  std::vector<std::string> lines = restOf(*child);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "unset");
  EXPECT_EQ(lines[1], "env:set here");
  EXPECT_EQ(lines[2], "env:inherited");
  // equivalent compares the folders themselves, so a different spelling of the same path still
  // matches.
  EXPECT_TRUE(fs::equivalent(utf8ToPath(lines[3]), folder)) << lines[3];
  EXPECT_EQ(lines[4], "input ended");
  EXPECT_EQ(child->wait(10s), 0);
}

// What a watcher of the child's resources looks it up by.
TEST(ChildProcess, TheProcessIdIsTheOneTheChildHas) {
  auto child = startChild(peerOptions());
  ASSERT_TRUE(child);
  ASSERT_TRUE(child->write("pid\n"));
  // The id this side holds must equal the one the peer reports for itself.
  EXPECT_EQ(child->readLine(10s), "pid:" + std::to_string(child->processId()));
  child->closeInput();
  EXPECT_EQ(child->wait(10s), 0);
}

TEST(ChildProcess, ALineIsGivenOnlyWhenCompleteAndTheLastOneAtTheEnd) {
  auto child = startChild(peerOptions());
  ASSERT_TRUE(child);
  // Nothing was written yet, so the read times out while the output stays open.
  EXPECT_EQ(child->readLine(50ms), std::nullopt);
  EXPECT_FALSE(child->outputEnded());
  ASSERT_TRUE(child->write("partial half a line\n"));
  // "partial" sends text without a line end, so readLine holds it back instead of giving a piece.
  EXPECT_EQ(child->readLine(200ms), std::nullopt);  // no end yet
  EXPECT_FALSE(child->outputEnded());
  ASSERT_TRUE(child->write("lines 1\npartial no end\nexit 0\n"));
  EXPECT_EQ(child->readLine(10s), "half a lineline 1");
  EXPECT_EQ(child->readLine(10s), "no end");
  EXPECT_EQ(child->readLine(10s), std::nullopt);
  EXPECT_TRUE(child->outputEnded());
}

TEST(ChildProcess, OutputAndErrorsCanGoToFiles) {
  const fs::path folder = freshFolder("child-files");
  ChildProcess::Options options = peerOptions();
  options.outputFile = folder / "out.txt";
  options.errorFile = folder / "err.txt";
  auto child = startChild(options);
  ASSERT_TRUE(child);
  // More than a pipe holds, with nobody reading.
  ASSERT_TRUE(child->write("lines 20000\nerr something failed\nexit 0\n"));
  // The wait can end with 0 only because output goes to the file and never fills a pipe.
  EXPECT_EQ(child->wait(60s), 0);
  // With output sent to a file, readLine gets nothing and the output counts as ended.
  EXPECT_EQ(child->readLine(10ms), std::nullopt);
  EXPECT_TRUE(child->outputEnded());
  std::vector<std::string> out = fileLines(folder / "out.txt");
  ASSERT_EQ(out.size(), 20000u);
  EXPECT_EQ(out.back(), "line 20000");
  EXPECT_EQ(fileLines(folder / "err.txt"), std::vector<std::string>{"something failed"});
}

TEST(ChildProcess, WaitingRunsOutWhileTheChildRunsAndKillingEndsIt) {
  auto child = startChild(peerOptions());
  ASSERT_TRUE(child);
  // A short wait on a running child gives no status.
  EXPECT_EQ(child->wait(50ms), std::nullopt);
  child->kill();
  std::optional<int> status = child->wait(10s);
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  // Writing to a child that is gone fails instead of ending this process.
  EXPECT_FALSE(child->write(std::string(100000, 'x')));
  EXPECT_EQ(child->readLine(10s), std::nullopt);
  EXPECT_TRUE(child->outputEnded());
  // Once the child is gone, an end request reports failure.
  EXPECT_FALSE(child->requestEnd());
}

TEST(ChildProcess, AnEndRequestReachesTheChildsTerminationHandler) {
  auto child = startChild(peerOptions());
  ASSERT_TRUE(child);
  // Reading "waiting" first makes sure the peer is ready for the request before requestEnd is
  // sent.
  ASSERT_TRUE(child->write("await-end\n"));
  ASSERT_EQ(child->readLine(10s), "waiting");
  EXPECT_TRUE(child->requestEnd());
  EXPECT_EQ(child->readLine(10s), "asked to end");
  EXPECT_EQ(child->wait(10s), 0);
}

TEST(ChildProcess, AProgramThatCannotBeRunIsNotStarted) {
  ChildProcess::Options options;
  options.program = platform::programFolder() / "no-such-program";
  std::string error;
  // A missing program fails the start and leaves a message in error.
  EXPECT_FALSE(ChildProcess::start(options, &error));
  EXPECT_NE(error, "");
  options = peerOptions();
  // An output file whose folder does not exist also fails the start.
  options.outputFile = platform::programFolder() / "no-such-folder" / "out.txt";
  error.clear();
  EXPECT_FALSE(ChildProcess::start(options, &error));
  EXPECT_NE(error, "");
}

// What the child starts in turn takes over its standard streams: the station
// software started by the proxy reads the test's input and writes to its
// output.
TEST(ChildProcess, WhatTheChildStartsSharesItsStreams) {
  auto child = startChild(peerOptions());
  ASSERT_TRUE(child);
  // The peer starts stream_peer --echo-line on its own streams and exits with 0; the grandchild
  // reads the next line written here and answers "read: ...".
  ASSERT_TRUE(child->write("handover stream_peer --echo-line\n"));
  EXPECT_EQ(child->wait(10s), 0);
  ASSERT_TRUE(child->write("for the grandchild\n"));
  EXPECT_EQ(restOf(*child), std::vector<std::string>{"read: for the grandchild"});
  EXPECT_TRUE(child->outputEnded());
}

TEST(ChildProcess, DestroyingReturnsWhileWhatTheChildStartedHoldsTheOutput) {
  auto child = startChild(peerOptions());
  ASSERT_TRUE(child);
  ASSERT_TRUE(child->write("handover stream_peer --echo-line\n"));
  EXPECT_EQ(child->wait(10s), 0);
  // The grandchild still holds the output, so the read times out and the output has not ended.
  EXPECT_EQ(child->readLine(100ms), std::nullopt);  // a read left waiting
  EXPECT_FALSE(child->outputEnded());
  child.reset();  // closing the input lets the grandchild end on its own
}

}  // namespace
