// The program's own localisable texts: every one goes through one translation
// context so that a language file can replace them all.
#pragma once
#include <QString>

inline constexpr const char kSorlaTrContext[] = "Sorla";

// The text in the current user-interface language.
QString SorlaTr(const char* text);
