#pragma once

#include <optional>
#include <string>

namespace vl {

// Decimal numbers in text, independent of the C locale: "." is always the decimal point.

// Skips leading white space, then reads the longest prefix [+-]digits[.digits][(e|E)[+-]digits] (digits on at
// least one side of the point; an exponent without digits is not part of the number). The value is read in
// double precision and rounded to float: beyond the float range gives +-infinity, below it the tiny value or
// +-0. Never reads at or past end; allocates nothing.
// Empty when the text starts with no number (also "inf", "nan", an empty or null range; "0x10" reads its 0),
// so that a caller can keep a default of its own for an unreadable text.
std::optional<float> readDecimalIfAny(const char* begin, const char* end);

// As readDecimalIfAny, with 0 where there is no number.
float readDecimal(const char* begin, const char* end);

// Appends value with exactly one decimal, as "%3.1f" would but with the exact binary value rounded and an
// exact tie going away from zero (0.25 as "0.3"). Negative values that round to zero keep the sign ("-0.0");
// huge values write every integer digit; infinities write +-2^128 with one decimal, which reads back as an
// infinite float; NaN writes "nan".
void appendOneDecimal(std::string& out, double value);

} // namespace vl
