#pragma once

#include <string>

namespace vl {

// Decimal numbers in text, independent of the C locale: "." is always the decimal point.

// Skips leading white space, then reads the longest prefix [+-]digits[.digits][(e|E)[+-]digits] (digits on at
// least one side of the point; an exponent without digits is not part of the number). The value is read in
// double precision and rounded to float: beyond the float range gives +-infinity, below it the tiny value or
// +-0. No number (also "inf", "nan", hexadecimal) reads 0. Never reads at or past end.
float readDecimal(const char* begin, const char* end);

// Appends value with exactly one decimal, as "%3.1f" would but with the exact binary value rounded and an
// exact tie going away from zero (0.25 as "0.3"). Negative values that round to zero keep the sign ("-0.0");
// huge values write every integer digit; infinities write +-2^128 with one decimal, which reads back as an
// infinite float; NaN writes "nan".
void appendOneDecimal(std::string& out, double value);

} // namespace vl
