// How the controller sets up its update component, and when it checks by
// itself.
#pragma once
#include <QString>

class TWebFileInfo;

// The update page's address, given at build time (CMake option
// SORLA_UPDATE_URL); empty when none was given.
QString UpdateHomeAddress();

// Creation: the tag names "srl_author" ... "srl_openurl", the four default
// options, plain text versions, the running version, the home address.
void SetUpWebFileInfo(TWebFileInfo& info);

// Loading: the query that tells the page which build asks.
void CompleteUpdateHomeURL(TWebFileInfo& info);

// The automatic check runs when on and more than 30 whole days have passed
// since the last one (both day numbers).
bool IsUpdateCheckDue(bool autoCheck, int lastCheckDay, int today);
