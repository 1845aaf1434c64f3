#pragma once

// Register texts: unsigned decimal numbers of up to eight digits with "." or "," as the point.
// Reading, tidying, cutting, aligning and rounding them, all on the digits.

#include <string>
#include <string_view>
#include <utility>

namespace calc::numtext {

// Digits with at most one point, nothing else: what numberFromText accepts.
bool isNumberText(std::string_view text);
// Without outer blanks, trailing decimal zeros and point, or leading zeros.
std::string normalizeNumber(std::string_view text);
// The text up to its eighth digit ("0" when none of them is significant), normalized on request.
std::string cutToEightDigits(std::string_view text, bool normalize);
// The significant digits before the point; at least 1.
int integerDigitCount(std::string_view text);
// The eight-digit adder's operands: the one with fewer integer digits loses the decimals that
// do not fit beside the other's integer digits.
std::pair<std::string, std::string> alignOperands(std::string_view a, std::string_view b);
// The digit string rounded to its first `keep` digits by the rounding rule 0..4, the dropped
// digits made zeros; one digit longer when the carry runs past the first.
std::string roundDigits(std::string_view digits, int keep, int rule);
// n! for n in 0..18; 0 outside that range.
unsigned long long factorial(int n);

} // namespace calc::numtext
