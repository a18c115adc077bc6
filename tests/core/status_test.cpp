/*
 * Checks MStatus: a default status is success, converts to true only for kSuccess and compares
 * with codes. Each listed code's errorString starts with its name in parentheses.
 * CHECK_MSTATUS_AND_RETURN_IT returns early and logs one message, and MGlobal reports a batch
 * session.
 */
#include <gtest/gtest.h>

#include <maya/MGlobal.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include "core/messages.h"

namespace {

TEST(Status, DefaultsToSuccessAndConvertsToTrueOnlyOnSuccess) {
  MStatus status;
  EXPECT_TRUE(status);
  EXPECT_FALSE(status.error());
  EXPECT_EQ(status, MS::kSuccess);
  EXPECT_EQ(MS::kSuccess, status);

  status = MS::kUnknownParameter;
  EXPECT_FALSE(status);
  EXPECT_TRUE(status.error());
  EXPECT_EQ(status.statusCode(), MStatus::kUnknownParameter);
  EXPECT_NE(status, MStatus(MS::kFailure));
  EXPECT_NE(status, MS::kSuccess);

  status.clear();
  EXPECT_EQ(status, MStatus::kSuccess);
}

TEST(Status, EveryCodeHasItsOwnDescriptionNamingTheCode) {
  const std::pair<MS::StatusCode, const char*> codes[] = {
      {MS::kSuccess, "(kSuccess)"},
      {MS::kFailure, "(kFailure)"},
      {MS::kInsufficientMemory, "(kInsufficientMemory)"},
      {MS::kInvalidParameter, "(kInvalidParameter)"},
      {MS::kLicenseFailure, "(kLicenseFailure)"},
      {MS::kUnknownParameter, "(kUnknownParameter)"},
      {MS::kNotImplemented, "(kNotImplemented)"},
      {MS::kNotFound, "(kNotFound)"},
      {MS::kEndOfFile, "(kEndOfFile)"},
  };
  for (const auto& [code, prefix] : codes) {
    const std::string text = MStatus(code).errorString().asChar();
    // rfind at position 0 can only match at the start, so this checks that the text begins with
    // the parenthesised name.
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    EXPECT_GT(text.size(), std::string(prefix).size() + 2) << text;
  }
}

// Sets reachedEnd only when inner succeeds; on failure the macro returns inner before that line.
MStatus failsThrough(MStatus inner, bool* reachedEnd) {
  CHECK_MSTATUS_AND_RETURN_IT(inner);
  *reachedEnd = true;
  return MS::kSuccess;
}

TEST(Status, CheckMacrosReturnTheFailureAndReportIt) {
  // Printing is off so the expected failure stays out of the test output, and the log is emptied
  // so messageCount counts only this test.
  loom::setMessagesPrinted(false);
  loom::clearMessages();
  bool reachedEnd = false;
  EXPECT_EQ(failsThrough(MS::kNotFound, &reachedEnd), MS::kNotFound);
  EXPECT_FALSE(reachedEnd);
  ASSERT_EQ(loom::messageCount(), 1u);
  EXPECT_NE(loom::messages()[0].text.find("(kNotFound)"), std::string::npos);

  // A success passes through the macro without logging, so the count stays at one.
  EXPECT_EQ(failsThrough(MS::kSuccess, &reachedEnd), MS::kSuccess);
  EXPECT_TRUE(reachedEnd);
  EXPECT_EQ(loom::messageCount(), 1u);
  loom::clearMessages();
  loom::setMessagesPrinted(true);
}

TEST(Status, TheHeadlessHostRunsAsABatchSession) {
  // Starting from kFailure shows that mayaState wrote success into the status.
  MStatus status(MS::kFailure);
  EXPECT_EQ(MGlobal::mayaState(&status), MGlobal::kBatch);
  EXPECT_TRUE(status);
}

}  // namespace
