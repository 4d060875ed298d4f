// IPffReader over libpff: the only unit that talks to the data-file library.
#pragma once
#include "ingestor/IPffReader.h"

// Opens a data file read-only; raises EOutlookError when it cannot.
std::unique_ptr<IPffReader> OpenPffReader(const QString& fileName);
