/*
 * Runs the update check against a loopback server that each case scripts, then reads back the
 * dialog it showed from the host's dialog log. SetUp resets host state and messages, applies short
 * WinINet timeouts and records how many internet handles are open. TearDown removes the page
 * address and restores default settings. check() runs the check once, either as asked for (true)
 * or at load (false). It then requires every handle to be closed again and at most one Ok-only
 * dialog, and answers that dialog's title. The expected titles show the two modes differ: at load
 * an up-to-date page or an HTTP failure stays silent, while a failed connection still says sorry.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/command_log.h"
#include "cmd/dialogs.h"
#include "cmd/host_state.h"
#include "core/checkForUpdates.h"
#include "core/messages.h"
#include "loom/platform/internet.h"
#include "loopback_server.h"

namespace {

using namespace std::chrono_literals;
namespace internet = loom::platform::internet;

const std::string kSorry = "Sorry!";
const std::string kNewVersion = "New Version!";
const std::string kUpToDate = "Up To Date!";
// Default-constructed and so empty; check() returns it when no dialog was shown, and the cases use
// it to expect silence.
const std::string kNone;

// A fresh host for each case, WinINet with short default timeouts (the check sets its own, which win) and no
// redirection of its own, and the update page pointed at whatever server the case starts.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::resetHostState();
    loom::setMessagesPrinted(false);
    loom::clearMessages();
    internet::Settings settings;
    settings.connectTimeout = 500ms;
    settings.totalTimeout = 1500ms;
    settings.offline = false;
    settings.origin = "";
    internet::setSettings(settings);
    // Taken after the settings are applied, so the count check in check() catches any handle the
    // check itself leaves open.
    handlesBefore = internet::openHandleCount();
  }
  void TearDown() override {
    // Clearing the address keeps the next case from reaching a server this case has already shut
    // down.
    unsetenv("LOOM_UPDATE_URL");
    internet::setSettings(internet::Settings{});
  }

  // The overwrite flag of 1 replaces any address an earlier call set.
  static void pointAt(const std::string& address) { setenv("LOOM_UPDATE_URL", address.c_str(), 1); }

  // Runs the check and answers the title of the one dialog it showed, or "" for none.
  std::string check(bool asked) {
    loom::cmd::clearDialogLog();
    checkForUpdates(asked);
    EXPECT_EQ(internet::openHandleCount(), handlesBefore) << "every handle is closed";
    const auto& dialogs = loom::cmd::dialogLog();
    // A second dialog fails the case, but the last one shown is still the one whose title is
    // returned.
    EXPECT_LE(dialogs.size(), 1u);
    if (dialogs.empty()) return kNone;
    const loom::cmd::DialogRecord& shown = dialogs.back();
    // Every dialog the check shows carries a single Ok button that is also the default.
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"Ok"});
    EXPECT_EQ(shown.defaultButton, "Ok");
    return shown.title;
  }

  std::size_t handlesBefore = 0;
};

TEST_F(UpdateCheckTest, ThePageDecidesTheDialog) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    std::string whenAsked;
    std::string atLoad;
  };
  // Only as many body bytes as Content-Length gives are compared: with a length of 3 the page
  // reads as a version other than the current one, so both modes report a new version. A status
  // other than 200, or a missing, negative or non-numeric length, shows nothing in either mode.
  const std::vector<Case> cases{
      {"same version", {"HTTP/1.1 200 OK\r\nContent-Length: 4", "1.11"}, kUpToDate, kNone},
      {"same version, more text", {"HTTP/1.1 200 OK\r\nContent-Length: 12", "1.11\nnotes.."}, kUpToDate, kNone},
      {"newer version", {"HTTP/1.1 200 OK\r\nContent-Length: 4", "1.12"}, kNewVersion, kNewVersion},
      {"empty page", {"HTTP/1.1 200 OK\r\nContent-Length: 0", ""}, kNewVersion, kNewVersion},
      {"compared on Content-Length bytes only", {"HTTP/1.1 200 OK\r\nContent-Length: 3", "1.11"}, kNewVersion,
       kNewVersion},
      {"not found", {"HTTP/1.1 404 Not Found\r\nContent-Length: 9", "Not found"}, kNone, kNone},
      {"server error that reads like a version", {"HTTP/1.1 500 Oops\r\nContent-Length: 4", "1.12"}, kNone, kNone},
      {"no Content-Length", {"HTTP/1.1 200 OK", "1.12"}, kNone, kNone},
      {"negative Content-Length", {"HTTP/1.1 200 OK\r\nContent-Length: -4", "1.12"}, kNone, kNone},
      {"Content-Length that is no number", {"HTTP/1.1 200 OK\r\nContent-Length: many", "1.12"}, kNone, kNone},
      // Silent past the check's own receive timeout.
      {"body that breaks off", {"HTTP/1.1 200 OK\r\nContent-Length: 10", "1.12", 0, 0ms, 4000ms}, kNone, kNone},
      {"huge Content-Length", {"HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775807", "1.11"}, kUpToDate, kNone},
      {"Content-Length past any integer",
       {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999", "1.12"}, kNewVersion, kNewVersion},
  };
  // Each case gets its own server, and both checks, the asked one first, go to that same server.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.reply);
    pointAt(server.url("/loomworks/version.txt"));
    EXPECT_EQ(check(true), c.whenAsked);
    EXPECT_EQ(check(false), c.atLoad);
  }
}

// The request asks for a fresh page too: whether a newer version exists only the maker's server knows.
TEST_F(UpdateCheckTest, TheRequestNamesTheAgentAndThePage) {
  LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 4", "1.11"});
  pointAt(server.url("/loomworks/version.txt"));
  EXPECT_EQ(check(true), kUpToDate);
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("GET /loomworks/version.txt HTTP/1.1", 0), 0u) << requests[0];
  EXPECT_NE(requests[0].find("User-Agent: KorvaneTools\r\n"), std::string::npos) << requests[0];
  EXPECT_NE(requests[0].find("\r\nCache-Control: no-cache"), std::string::npos) << requests[0];
  EXPECT_NE(requests[0].find("\r\nPragma: no-cache"), std::string::npos) << requests[0];
}

// The check holds the host while it waits: a server that takes the connection and never answers is given
// up on after the check's own timeout, however long WinINet would wait by default.
TEST_F(UpdateCheckTest, ASilentServerIsGivenUpOnSoon) {
  internet::Settings patient = internet::settings();
  // With WinINet willing to wait a minute, only the check's own timeouts can end the wait before
  // the 15-second limit below.
  patient.connectTimeout = patient.totalTimeout = 60s;
  internet::setSettings(patient);
  ScriptedReply silent{"HTTP/1.1 200 OK\r\nContent-Length: 4", "1.11"};
  // The server accepts the connection and stays silent for 30 seconds before sending the head.
  silent.stallBeforeHead = 30s;
  LoopbackServer server(silent);
  pointAt(server.url());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(check(true), kSorry);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
}

TEST_F(UpdateCheckTest, DialogsRunWithTheirTextsEchoAndUndoOff) {
  struct Case {
    ScriptedReply reply;
    std::string command;
  };
  const std::vector<Case> cases{
      {{"HTTP/1.1 200 OK\r\nContent-Length: 4", "1.11"},
       "confirmDialog -title \"Up To Date!\" -message \"You are up to date.\" -button \"Ok\" -defaultButton \"Ok\""},
      {{"HTTP/1.1 200 OK\r\nContent-Length: 4", "2.00"},
       "confirmDialog -title \"New Version!\" -message \"There is a new version of Korvane Tools.\" -button \"Ok\" "
       "-defaultButton \"Ok\""},
  };
  for (const Case& c : cases) {
    LoopbackServer server(c.reply);
    pointAt(server.url());
    // Cleared so that the log holds only what this check ran; the one entry must be the dialog
    // command with echo and undo both off.
    loom::cmd::commandLog().clear();
    check(true);
    const auto& entries = loom::cmd::commandLog().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, c.command);
    EXPECT_FALSE(entries[0].echo);
    EXPECT_FALSE(entries[0].undo);
  }
}

TEST_F(UpdateCheckTest, NoConnectionSaysSorryEvenAtLoad) {
  // Nothing listens on this port, so the connection fails and the check shows the sorry dialog
  // even at load, unlike an HTTP error.
  pointAt("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/version.txt");
  EXPECT_EQ(check(true), kSorry);
  EXPECT_EQ(loom::cmd::dialogLog().back().message, "Maya cannot connect to the internet.");
  EXPECT_EQ(check(false), kSorry);

  // An address that cannot be parsed is treated like a failed connection.
  pointAt("not an address");
  EXPECT_EQ(check(false), kSorry);
}

TEST_F(UpdateCheckTest, WhatTheServerSendsNeverBecomesACommand) {
  const std::vector<std::string> bodies{
      "\"; quit -f; //",
      "1.1\"; error \"injected\"; //",
      "`quit -f`\\\"; print \"x\";\n",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    // Content-Length matches the body exactly, so the whole text is read and, since it is no
    // version, a new version is reported.
    LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()), body});
    pointAt(server.url());
    loom::cmd::commandLog().clear();
    EXPECT_EQ(check(true), kNewVersion);
    EXPECT_EQ(loom::cmd::dialogLog().back().message, "There is a new version of Korvane Tools.");
    // The single logged command is the dialog with its fixed message, so no part of the body ran,
    // and no error message was raised.
    EXPECT_EQ(loom::cmd::commandLog().entries().size(), 1u) << "only the dialog ran";
    EXPECT_TRUE(loom::messageTexts(loom::MessageKind::Error).empty());
  }
}

TEST_F(UpdateCheckTest, TheMakersPageIsTheDefault) {
  unsetenv("LOOM_UPDATE_URL");
  EXPECT_EQ(updatePageAddress().rfind("http://", 0), 0u);
  // An empty variable counts as unset and falls back to the default http address.
  setenv("LOOM_UPDATE_URL", "", 1);
  EXPECT_EQ(updatePageAddress().rfind("http://", 0), 0u) << "an empty setting counts as none";
  pointAt("http://127.0.0.1:1/v.txt");
  EXPECT_EQ(updatePageAddress(), "http://127.0.0.1:1/v.txt");
}

}  // namespace
