#pragma once

#include <string>
#include <string_view>

namespace calc::cp1251 {

// The Windows-1251 code page, in which the log file and the settings file are kept. Texts live in
// memory as UTF-8; these two functions convert at the file boundary.

// UTF-8 to Windows-1251 bytes. ASCII passes unchanged; Cyrillic, U+00A0, the degree sign and the
// other characters of the code page become their single bytes. A character the code page lacks,
// and every malformed UTF-8 sequence, becomes one "?".
std::string fromUtf8(std::string_view utf8);

// Windows-1251 bytes to UTF-8. Every byte has a character, so that fromUtf8(toUtf8(b)) == b for
// any bytes b: the undefined byte 0x98 becomes the control character U+0098.
std::string toUtf8(std::string_view bytes);

// The byte of one Unicode code point, or nothing (returns false) when the code page lacks it.
bool encodeCodePoint(char32_t codePoint, char& byte);

// The Unicode code point of one byte (U+0098 for the undefined byte 0x98).
char32_t decodeByte(unsigned char byte);

} // namespace calc::cp1251
