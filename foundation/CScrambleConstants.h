// The mixing constants of the password scramblers. Stored settings can only be
// read back with the values they were written with: never change them.
#pragma once
#include <cstdint>

namespace ScrambleConstants {

// ScrambleText/UnscrambleText and ScramblePassword/UnscramblePassword.
inline constexpr uint16_t kMultiplier = 52845;
inline constexpr uint16_t kAddend = 22719;

// ScrambleToBase64/UnscrambleFromBase64, with their own starting key.
inline constexpr uint16_t kBase64Multiplier = 33203;
inline constexpr uint16_t kBase64Addend = 10497;
inline constexpr uint16_t kBase64Key = 27197;

} // namespace ScrambleConstants
