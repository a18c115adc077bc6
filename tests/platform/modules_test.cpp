/*
 * Tests how LoadLibraryA, GetProcAddress, FreeLibrary and callDllMain behave under
 * loom::platform's module layer. The tablet library is found by its Windows name. Three switches,
 * each settable in code or through an environment variable, can turn it off, point it at another
 * file, or hide named entry points. The fixture clears every switch before and after each case,
 * because a leftover value would change later loads. Other libraries open by path, handles the
 * layer never returned are refused, and DllMain is driven directly on a dlopen handle, with the
 * result checked through the test module's counters.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "loom/platform/modules.h"

namespace {

// The nine exports the tablet library must provide; both the full-load case and the missing-entry
// cases check every name here.
const std::vector<std::string> kTabletEntryPoints{"WTInfoA",      "WTOpenA",          "WTGetA",
                                                  "WTSetA",       "WTPacket",         "WTPacketsGet",
                                                  "WTQueuePacketsEx", "WTClose", "WTOverlap"};

// Every case starts and ends with no switches set, in code or in the environment.
class ModulesTest : public ::testing::Test {
 protected:
  void SetUp() override { clearSwitches(); }
  void TearDown() override { clearSwitches(); }
  // Passing std::nullopt puts each code switch back to unset rather than to false or empty, so the
  // environment decides again. Code and environment are cleared together because a code switch
  // outranks the variable, as the switch-off case shows.
  static void clearSwitches() {
    loom::platform::setTabletLibraryAvailable(std::nullopt);
    loom::platform::setTabletLibraryPath(std::nullopt);
    loom::platform::setMissingTabletEntryPoints(std::nullopt);
    unsetenv("LOOM_WINTAB");
    unsetenv("LOOM_WINTAB_PATH");
    unsetenv("LOOM_WINTAB_MISSING");
  }
};

TEST_F(ModulesTest, TheTabletLibraryLoadsByItsWindowsNameWithEveryEntryPoint) {
  const std::size_t before = loom::platform::loadedLibraryCount();
  // The spellings differ in case and in the suffix, yet each must reach the same library. Each
  // pass frees its handle so loadedLibraryCount returns to before and the next spelling starts
  // from the same count.
  for (const char* name : {"wintab32.dll", "WINTAB32.DLL", "Wintab32"}) {
    SCOPED_TRACE(name);
    HMODULE library = LoadLibraryA(name);
    // Streaming tabletLibraryPath shows which file was tried when the load fails.
    ASSERT_NE(library, nullptr) << loom::platform::tabletLibraryPath();
    EXPECT_EQ(loom::platform::loadedLibraryCount(), before + 1);
    for (const std::string& entry : kTabletEntryPoints) {
      EXPECT_NE(GetProcAddress(library, entry.c_str()), nullptr) << entry;
    }
    // An unknown export yields null and leaves ERROR_PROC_NOT_FOUND for GetLastError.
    EXPECT_EQ(GetProcAddress(library, "WTNoSuchCall"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(loom::platform::loadedLibraryCount(), before);
  }
}

TEST_F(ModulesTest, TheTabletLibraryCanBeSwitchedOffInCodeOrByEnvironment) {
  loom::platform::setTabletLibraryAvailable(false);
  // With the code switch at false, the load fails with ERROR_MOD_NOT_FOUND and no library path is
  // reported.
  EXPECT_EQ(LoadLibraryA("wintab32.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(loom::platform::tabletLibraryPath(), "");

  // Clearing the code switch hands the decision back to the environment, where the value none also
  // turns the library off.
  loom::platform::setTabletLibraryAvailable(std::nullopt);
  setenv("LOOM_WINTAB", "none", 1);
  EXPECT_EQ(LoadLibraryA("wintab32.dll"), nullptr);
  // The code switch wins over the environment.
  loom::platform::setTabletLibraryAvailable(true);
  HMODULE library = LoadLibraryA("wintab32.dll");
  EXPECT_NE(library, nullptr);
  FreeLibrary(library);
}

TEST_F(ModulesTest, ATabletLibraryPathThatNamesNoFileLoadsNothing) {
  // The environment path is reported as given even though no file is there, and loading by the
  // tablet name then fails.
  setenv("LOOM_WINTAB_PATH", "/nonexistent/libloomwintab32.so", 1);
  EXPECT_EQ(loom::platform::tabletLibraryPath(), "/nonexistent/libloomwintab32.so");
  EXPECT_EQ(LoadLibraryA("wintab32.dll"), nullptr);
  // The code path outranks the environment: the tablet name now loads the DllMain test module,
  // which exports no WTInfoA, so that lookup is null.
  loom::platform::setTabletLibraryPath(LOOM_TEST_MODULE_PATH);
  HMODULE other = LoadLibraryA("wintab32.dll");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(GetProcAddress(other, "WTInfoA"), nullptr);
  FreeLibrary(other);
}

TEST_F(ModulesTest, MissingEntryPointsAreNotFoundWhileTheOthersAre) {
  struct Case {
    const char* environment;
    std::optional<std::vector<std::string>> inCode;
    std::vector<std::string> missing;
  };
  // Each case gives the environment list, an optional code list and the names expected missing.
  // The second shows a comma-separated list with spaces trimmed around names. The third shows a
  // code list replacing the environment list outright. The fourth shows that an empty code list,
  // unlike nullopt, hides nothing even with the variable set.
  const std::vector<Case> cases{
      {"WTOverlap", std::nullopt, {"WTOverlap"}},
      {" WTPacket , WTQueuePacketsEx", std::nullopt, {"WTPacket", "WTQueuePacketsEx"}},
      {"WTOverlap", std::vector<std::string>{"WTInfoA"}, {"WTInfoA"}},
      {"WTOverlap", std::vector<std::string>{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    setenv("LOOM_WINTAB_MISSING", c.environment, 1);
    loom::platform::setMissingTabletEntryPoints(c.inCode);
    HMODULE library = LoadLibraryA("wintab32.dll");
    ASSERT_NE(library, nullptr);
    for (const std::string& entry : kTabletEntryPoints) {
      // An entry must be null exactly when it is in the expected list, so an extra hidden name
      // fails as surely as a missing one.
      bool missing = std::find(c.missing.begin(), c.missing.end(), entry) != c.missing.end();
      EXPECT_EQ(GetProcAddress(library, entry.c_str()) == nullptr, missing) << entry;
    }
    FreeLibrary(library);
  }
}

TEST_F(ModulesTest, OtherLibrariesOpenByPathAndNeverLoseEntryPoints) {
  // The missing list names an export of the test module, yet it still resolves: hiding applies
  // only to the tablet library.
  setenv("LOOM_WINTAB_MISSING", "testModuleAttachCount", 1);
  HMODULE library = LoadLibraryA(LOOM_TEST_MODULE_PATH);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(GetProcAddress(library, "testModuleAttachCount"), nullptr);
  EXPECT_TRUE(FreeLibrary(library));
  // An unknown name, an empty string and a null pointer all load nothing.
  EXPECT_EQ(LoadLibraryA("no-such-library.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST_F(ModulesTest, HandlesThisLayerDidNotHandOutAreRefused) {
  int notAHandle = 0;
  // The address of a local int fits the HMODULE type but was never handed out, so FreeLibrary and
  // GetProcAddress refuse it, as they do null.
  auto* bogus = reinterpret_cast<HMODULE>(&notAHandle);
  EXPECT_FALSE(FreeLibrary(bogus));
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(GetProcAddress(bogus, "WTInfoA"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "WTInfoA"), nullptr);

  // A handle from the layer is accepted for one free only; after that it counts as unknown.
  HMODULE library = LoadLibraryA("wintab32.dll");
  ASSERT_TRUE(FreeLibrary(library));
  EXPECT_FALSE(FreeLibrary(library));  // freed once too often
}

TEST_F(ModulesTest, TheLoaderCallsDllMainWithTheDlopenHandleAsInstance) {
  // dlopen goes around LoadLibraryA, so callDllMain is driven by hand on the raw handle.
  void* handle = dlopen(LOOM_TEST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto attaches = reinterpret_cast<int (*)()>(dlsym(handle, "testModuleAttachCount"));
  auto detaches = reinterpret_cast<int (*)()>(dlsym(handle, "testModuleDetachCount"));
  auto instance = reinterpret_cast<HINSTANCE (*)()>(dlsym(handle, "testModuleInstance"));
  ASSERT_TRUE(attaches && detaches && instance);

  EXPECT_TRUE(loom::platform::callDllMain(handle, DLL_PROCESS_ATTACH));
  EXPECT_EQ(attaches(), 1);
  // The module keeps the instance from its latest call, so this shows that callDllMain passes the
  // dlopen handle itself as HINSTANCE.
  EXPECT_EQ(instance(), static_cast<HINSTANCE>(handle));
  // The module's answer comes back as it is.
  EXPECT_FALSE(loom::platform::callDllMain(handle, DLL_THREAD_ATTACH));
  EXPECT_TRUE(loom::platform::callDllMain(handle, DLL_PROCESS_DETACH));
  EXPECT_EQ(detaches(), 1);
  dlclose(handle);

  // A null handle is refused with FALSE.
  EXPECT_FALSE(loom::platform::callDllMain(nullptr, DLL_PROCESS_ATTACH));
  // A library without an entry point has nothing to refuse.
  HMODULE tablet = LoadLibraryA("wintab32.dll");
  // The tablet library has no DllMain, so callDllMain answers TRUE for attach and detach alike.
  EXPECT_TRUE(loom::platform::callDllMain(tablet, DLL_PROCESS_ATTACH));
  EXPECT_TRUE(loom::platform::callDllMain(tablet, DLL_PROCESS_DETACH));
  FreeLibrary(tablet);
}

}  // namespace
