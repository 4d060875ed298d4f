// The small pictures of the filter and script windows, painted rather than
// stored: "SCRICON1" to "SCRICON5" (the scripts window's tabs), "SCRICON6"
// (incoming rules), "SCRICON7" (outgoing rules).
#pragma once
#include <QIcon>

QIcon ScriptIcon(int number);
