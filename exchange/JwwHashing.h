// The hashing constants of the exchange's tables, each with where it comes
// from.
#pragma once

#include <cstdint>

// 2^64 / φ, rounded to odd: Knuth's multiplicative ("Fibonacci") hashing
// (The Art of Computer Programming, vol. 3, 6.4). Multiplying spreads every
// bit of the key into the top bits of the product, which index the table.
inline constexpr uint64_t JwwGoldenRatio64 = 0x9E3779B97F4A7C15u;

// The top `bits` bits of key * JwwGoldenRatio64: a slot of a table of
// 2^bits.
constexpr uint64_t JwwFibonacciHash(uint64_t key, int bits) { return (key * JwwGoldenRatio64) >> (64 - bits); }

// FNV-1a (Glenn Fowler, Landon Curt Noll, Kiem-Phong Vo): its 64-bit offset
// basis and prime.
inline constexpr uint64_t JwwFnvOffsetBasis = 14695981039346656037u;
inline constexpr uint64_t JwwFnvPrime = 1099511628211u;
