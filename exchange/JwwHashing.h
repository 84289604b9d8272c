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

// Odd 64-bit multipliers of well-mixing hashes, one for each field of an
// attribute block: the golden ratio above; the primes 2, 3 and 5 of Yann
// Collet's xxHash64; the two multipliers of the final mix of Austin
// Appleby's MurmurHash3 (fmix64); the multiplier of the 64-bit integer hash
// that Chris Wellons published with his hash prospector.
inline constexpr uint64_t JwwFieldMultipliers[7] = {
    JwwGoldenRatio64,     // HpNo
    0xC2B2AE3D27D4EB4Fu,  // xxHash64 prime 2: Lg
    0x165667B19E3779F9u,  // xxHash64 prime 3: Ly
    0xD6E8FEB86659FD93u,  // hash prospector: Lc
    0xFF51AFD7ED558CCDu,  // fmix64, first: Lt
    0xC4CEB9FE1A85EC53u,  // fmix64, second: Lw
    0x27D4EB2F165667C5u,  // xxHash64 prime 5: ZFlags
};
