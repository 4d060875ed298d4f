// How the controller sets up its update component, and when it checks by
// itself.
#pragma once
#include <QString>

class TWebFileInfo;
struct TProgramSettings;

// The update page's address, given at build time (CMake option
// SORLA_UPDATE_URL); empty when none was given.
QString UpdateHomeAddress();

// Creation: the tag names "srl_author" ... "srl_openurl", the four default
// options, plain text versions, the running version, the home address.
void SetUpWebFileInfo(TWebFileInfo& info);

// Loading: the query that tells the page which build asks.
void CompleteUpdateHomeURL(TWebFileInfo& info);

// The "Check for Update" command (silent: the automatic check, which tells
// only about a newer version and is skipped without a home address).
// Remembers the day, runs the check, and when the page names an address to
// open that differs from the one seen last, stores it and offers to open it.
void CheckForUpdateCommand(TWebFileInfo& info, TProgramSettings& program, bool silent, int today);
