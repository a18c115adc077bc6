/*
 * Checks the host's message log. It covers the kind and exact text that the display calls and
 * MStatus::perror record, in order. It also covers how each kind is printed and to which stream,
 * that posts from several threads are all kept, and that the oldest entries drop off past the
 * limit. Each case starts from an empty log with printing off, and printing is turned back on
 * afterwards.
 */
#include <gtest/gtest.h>

#include <maya/MGlobal.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <thread>
#include <vector>

#include "core/messages.h"

namespace {

using loom::Message;
using loom::MessageKind;

// The fixture empties the log before and after each case, so counts and exact lists see only that
// case's messages.
class MessageLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::setMessagesPrinted(false);
    loom::clearMessages();
  }
  void TearDown() override {
    loom::clearMessages();
    loom::setMessagesPrinted(true);
  }
};

TEST_F(MessageLogTest, KeepsKindsAndExactTextsInOrder) {
  MGlobal::displayInfo("first");
  MGlobal::displayWarning("second: careful");
  // MString plus an int appends the number's text, so the error reads "third 3".
  MGlobal::displayError(MString("third ") + 3);
  loom::postMessage(MessageKind::Result, "4");

  const std::vector<Message> expected = {{MessageKind::Info, "first"},
                                         {MessageKind::Warning, "second: careful"},
                                         {MessageKind::Error, "third 3"},
                                         {MessageKind::Result, "4"}};
  EXPECT_EQ(loom::messages(), expected);
  EXPECT_EQ(loom::messageTexts(MessageKind::Error), std::vector<std::string>{"third 3"});

  loom::clearMessages();
  EXPECT_EQ(loom::messageCount(), 0u);
}

// perror logs an error in the form "text: (kName): description". With no text, or empty text, only
// "(kName): description" is logged.
TEST_F(MessageLogTest, PerrorWritesTheTextAndTheStatusDescriptionAsAnError) {
  MStatus status(MS::kInvalidParameter);
  status.perror("ktPinVertsCmd");
  MStatus(MS::kFailure).perror(MString("bad mesh"));
  MStatus(MS::kNotFound).perror();
  MStatus(MS::kEndOfFile).perror("");

  const std::vector<Message> expected = {
      {MessageKind::Error, "ktPinVertsCmd: (kInvalidParameter): Invalid parameter"},
      {MessageKind::Error, "bad mesh: (kFailure): Unexpected failure"},
      {MessageKind::Error, "(kNotFound): Object not found"},
      {MessageKind::Error, "(kEndOfFile): End of file"}};
  EXPECT_EQ(loom::messages(), expected);
}

// Info, echo and print lines print bare. Warnings, errors and results carry a comment-style
// prefix.
TEST_F(MessageLogTest, PrintedLinesCarryTheScriptEditorPrefixes) {
  struct Case {
    MessageKind kind;
    const char* line;
  };
  const Case cases[] = {{MessageKind::Info, "hello"},
                        {MessageKind::Warning, "// Warning: hello"},
                        {MessageKind::Error, "// Error: hello"},
                        {MessageKind::Result, "// Result: hello"},
                        {MessageKind::Echo, "hello"},
                        {MessageKind::Print, "hello"}};
  for (const Case& c : cases) {
    EXPECT_EQ(loom::formatMessageLine(Message{c.kind, "hello"}), c.line) << loom::messageKindName(c.kind);
  }
}

TEST_F(MessageLogTest, SilencedPrintingStillLogsPrintsGoToStandardOutputTheRestToStandardError) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // Printing is still off here, so "quiet" is logged but must not reach either stream.
  MGlobal::displayWarning("quiet");
  loom::setMessagesPrinted(true);
  MGlobal::displayError("loud");
  loom::postMessage(MessageKind::Print, "a");
  // Print messages get no newline added, so "a" and "b\n" print as "ab\n". A result line ends with
  // its own newline.
  loom::postMessage(MessageKind::Print, "b\n");
  loom::postMessage(MessageKind::Result, "3");
  // The third argument is a context that appears in the printed error line before the text.
  loom::postMessage(MessageKind::Error, "missing", "line 2: someCmd: ");
  loom::setMessagesPrinted(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ab\n// Result: 3\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "// Error: loud\n// Error: line 2: someCmd: missing\n");
  // All six posts are logged, whether or not they were printed.
  EXPECT_EQ(loom::messageCount(), 6u);
  // The context is shown, not kept in the text.
  EXPECT_EQ(loom::messageTexts(MessageKind::Error), (std::vector<std::string>{"loud", "missing"}));
}

// Four threads post 500 messages each; all 2000 must be kept.
TEST_F(MessageLogTest, ConcurrentPostsAreAllKept) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 500; ++i) loom::postMessage(MessageKind::Info, "x");
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(loom::messageCount(), 2000u);
}

// Posting limit + 2 messages, numbered from 0, pushes out "0" and "1". The log then runs from "2"
// to limit + 1.
TEST_F(MessageLogTest, TheLogForgetsItsOldestMessagesPastItsLimit) {
  for (std::size_t i = 0; i < loom::kMessageLogLimit + 2; ++i) loom::postMessage(MessageKind::Info, std::to_string(i));
  const std::vector<Message> log = loom::messages();
  ASSERT_EQ(log.size(), loom::kMessageLogLimit);
  EXPECT_EQ(log.front().text, "2");
  EXPECT_EQ(log.back().text, std::to_string(loom::kMessageLogLimit + 1));
}

}  // namespace
