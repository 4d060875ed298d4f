// The two long texts of Ingestor's window.
#pragma once
#include <QString>

QString NameFormatHelpText();
QString CreditsText();
