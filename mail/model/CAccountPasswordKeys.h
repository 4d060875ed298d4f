// Starting keys of the scrambled password form of the accounts file; files
// written with them can only be read back with the same values.
#pragma once
#include <cstdint>

namespace AccountPasswordKeys {

inline constexpr uint16_t kServer = 0x5A17;  // "POPPass" and "SMTPPass"
inline constexpr uint16_t kEncrypt = 0x3C2D; // "EncryptPass"

} // namespace AccountPasswordKeys
