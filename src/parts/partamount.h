#pragma once
#include <cmath>

// Stock is counted in decimals, not in binary fractions: every quantity is kept to three
// places and every amount to the fen, rounded at each write and each sum, so that receiving
// 0.1 and 0.2 and issuing 0.3 leaves exactly nothing.
namespace PartAmount {
inline constexpr int QuantityDecimals = 3;

inline double Quantity(double value) { return std::round(value * 1000.0) / 1000.0 + 0.0; }
inline double Money(double value) { return std::round(value * 100.0) / 100.0 + 0.0; }
} // namespace PartAmount
