// The value of one hexadecimal digit, for every reader of "=XX", "%XX",
// "&#xNN;" and "$FF" texts.
#pragma once

// 0..15 for a digit in either case; -1 for any other character (a byte above
// 127 passed as char converts to a value above 'f').
constexpr int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}
