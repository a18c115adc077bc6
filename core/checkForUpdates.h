// Tells the user whether a newer version of the plug-in has been published: one HTTP GET of the maker's
// update page, whose first four characters are compared with this build's version text. It blocks the
// host's main thread for the length of the request.
#pragma once

#include <string>

// asked is false for the silent check at load, which keeps quiet when the plug-in is up to date, and true
// when the user asks. A failed connection and a newer version are reported in both cases.
void checkForUpdates(bool asked);

// The update page's address: the environment variable LOOM_UPDATE_URL when it is set and not empty,
// otherwise the maker's page. Read at every check, so that a site can point it at a mirror.
std::string updatePageAddress();
