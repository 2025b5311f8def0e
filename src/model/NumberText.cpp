#include "model/NumberText.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace model {
namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;
__extension__ using u128 = unsigned __int128;

constexpr u64 Bit(int n) {
    return u64{1} << n;
}

// The high 64 bits of a * b; the low ones into *lo.
u64 Multiply128(u64 a, u64 b, u64* lo) {
    const u128 r = static_cast<u128>(a) * b;
    *lo = static_cast<u64>(r);
    return static_cast<u64>(r >> 64);
}

// A is the 96-bit (a << 32) + aLo. Returns the top 64 bits of A * b and the 32 below them in *lo.
u64 Multiply160(u64 a, u32 aLo, u64 b, u32* lo) {
    u128 r = static_cast<u128>(a) * b;
    r += (static_cast<u128>(aLo) * b) >> 32;
    *lo = static_cast<u32>((r >> 32) & 0xffffffff);
    return static_cast<u64>(r >> 64);
}

constexpr int kFirstPower = -348;
constexpr int kLastPower = 347;

// The top 64 bits of 10^p, shifted so that its highest bit is bit 63, and the next 32 in *lo.
// The same tables and refinement as SQLite's, so that every digit comes out the same.
u64 PowerOfTen(int p, u32* lo) {
    static constexpr u64 kBase[] = {
    0x8000000000000000ull,  // 0: 1.0e+0 << 63
    0xa000000000000000ull,  // 1: 1.0e+1 << 60
    0xc800000000000000ull,  // 2: 1.0e+2 << 57
    0xfa00000000000000ull,  // 3: 1.0e+3 << 54
    0x9c40000000000000ull,  // 4: 1.0e+4 << 50
    0xc350000000000000ull,  // 5: 1.0e+5 << 47
    0xf424000000000000ull,  // 6: 1.0e+6 << 44
    0x9896800000000000ull,  // 7: 1.0e+7 << 40
    0xbebc200000000000ull,  // 8: 1.0e+8 << 37
    0xee6b280000000000ull,  // 9: 1.0e+9 << 34
    0x9502f90000000000ull,  // 10: 1.0e+10 << 30
    0xba43b74000000000ull,  // 11: 1.0e+11 << 27
    0xe8d4a51000000000ull,  // 12: 1.0e+12 << 24
    0x9184e72a00000000ull,  // 13: 1.0e+13 << 20
    0xb5e620f480000000ull,  // 14: 1.0e+14 << 17
    0xe35fa931a0000000ull,  // 15: 1.0e+15 << 14
    0x8e1bc9bf04000000ull,  // 16: 1.0e+16 << 10
    0xb1a2bc2ec5000000ull,  // 17: 1.0e+17 << 7
    0xde0b6b3a76400000ull,  // 18: 1.0e+18 << 4
    0x8ac7230489e80000ull,  // 19: 1.0e+19 >> 0
    0xad78ebc5ac620000ull,  // 20: 1.0e+20 >> 3
    0xd8d726b7177a8000ull,  // 21: 1.0e+21 >> 6
    0x878678326eac9000ull,  // 22: 1.0e+22 >> 10
    0xa968163f0a57b400ull,  // 23: 1.0e+23 >> 13
    0xd3c21bcecceda100ull,  // 24: 1.0e+24 >> 16
    0x84595161401484a0ull,  // 25: 1.0e+25 >> 20
    0xa56fa5b99019a5c8ull,  // 26: 1.0e+26 >> 23
    };
    static constexpr u64 kScale[] = {
    0x8049a4ac0c5811aeull,  // 0: 1.0e-351 << 1229
    0xcf42894a5dce35eaull,  // 1: 1.0e-324 << 1140
    0xa76c582338ed2621ull,  // 2: 1.0e-297 << 1050
    0x873e4f75e2224e68ull,  // 3: 1.0e-270 << 960
    0xda7f5bf590966848ull,  // 4: 1.0e-243 << 871
    0xb080392cc4349decull,  // 5: 1.0e-216 << 781
    0x8e938662882af53eull,  // 6: 1.0e-189 << 691
    0xe65829b3046b0afaull,  // 7: 1.0e-162 << 602
    0xba121a4650e4ddebull,  // 8: 1.0e-135 << 512
    0x964e858c91ba2655ull,  // 9: 1.0e-108 << 422
    0xf2d56790ab41c2a2ull,  // 10: 1.0e-81 << 333
    0xc428d05aa4751e4cull,  // 11: 1.0e-54 << 243
    0x9e74d1b791e07e48ull,  // 12: 1.0e-27 << 153
    0xccccccccccccccccull,  // 13: 1.0e-1 << 67 (special case)
    0xcecb8f27f4200f3aull,  // 14: 1.0e+27 >> 26
    0xa70c3c40a64e6c51ull,  // 15: 1.0e+54 >> 116
    0x86f0ac99b4e8dafdull,  // 16: 1.0e+81 >> 206
    0xda01ee641a708de9ull,  // 17: 1.0e+108 >> 295
    0xb01ae745b101e9e4ull,  // 18: 1.0e+135 >> 385
    0x8e41ade9fbebc27dull,  // 19: 1.0e+162 >> 475
    0xe5d3ef282a242e81ull,  // 20: 1.0e+189 >> 564
    0xb9a74a0637ce2ee1ull,  // 21: 1.0e+216 >> 654
    0x95f83d0a1fb69cd9ull,  // 22: 1.0e+243 >> 744
    0xf24a01a73cf2dccfull,  // 23: 1.0e+270 >> 833
    0xc3b8358109e84f07ull,  // 24: 1.0e+297 >> 923
    0x9e19db92b4e31ba9ull,  // 25: 1.0e+324 >> 1013
    };
    static constexpr u32 kScaleLo[] = {
    0x205b896du,  // 0: 1.0e-351 << 1229
    0x52064cadu,  // 1: 1.0e-324 << 1140
    0xaf2af2b8u,  // 2: 1.0e-297 << 1050
    0x5a7744a7u,  // 3: 1.0e-270 << 960
    0xaf39a475u,  // 4: 1.0e-243 << 871
    0xbd8d794eu,  // 5: 1.0e-216 << 781
    0x547eb47bu,  // 6: 1.0e-189 << 691
    0x0cb4a5a3u,  // 7: 1.0e-162 << 602
    0x92f34d62u,  // 8: 1.0e-135 << 512
    0x3a6a07f9u,  // 9: 1.0e-108 << 422
    0xfae27299u,  // 10: 1.0e-81 << 333
    0xaa97e14cu,  // 11: 1.0e-54 << 243
    0x775ea265u,  // 12: 1.0e-27 << 153
    0xccccccccu,  // 13: 1.0e-1 << 67 (special case)
    0x00000000u,  // 14: 1.0e+27 >> 26
    0x999090b6u,  // 15: 1.0e+54 >> 116
    0x69a028bbu,  // 16: 1.0e+81 >> 206
    0xe80e6f48u,  // 17: 1.0e+108 >> 295
    0x5ec05dd0u,  // 18: 1.0e+135 >> 385
    0x14588f14u,  // 19: 1.0e+162 >> 475
    0x8f1668c9u,  // 20: 1.0e+189 >> 564
    0x6d953e2cu,  // 21: 1.0e+216 >> 654
    0x4abdaf10u,  // 22: 1.0e+243 >> 744
    0xbc633b39u,  // 23: 1.0e+270 >> 833
    0x0a862f81u,  // 24: 1.0e+297 >> 923
    0x6c07a2c2u,  // 25: 1.0e+324 >> 1013
    };
    int g, n;
    if (p < 0) {
        if (p == -1) {
            *lo = kScaleLo[13];
            return kScale[13];
        }
        g = p / 27;
        n = p % 27;
        if (n) {
            g--;
            n += 27;
        }
    } else if (p < 27) {
        *lo = 0;
        return kBase[p];
    } else {
        g = p / 27;
        n = p % 27;
    }
    const u64 s = kScale[g + 13];
    if (n == 0) {
        *lo = kScaleLo[g + 13];
        return s;
    }
    u32 low;
    u64 x = Multiply160(s, kScaleLo[g + 13], kBase[n], &low);
    if ((Bit(63) & x) == 0) {
        x = x << 1 | ((low >> 31) & 1);
        low = (low << 1) | 1;
    }
    *lo = low;
    return x;
}

// floor(log2(10^p)) and floor(log10(2^p)), from 5-digit approximations of the ratios; the shifts
// round negative values down.
int Pow10To2(int p) {
    return (p * 108853) >> 15;
}
int Pow2To10(int p) {
    return (p * 78913) >> 18;
}

// m * 2^e (m with its top bit set) as about n significant decimal digits *d times 10^*p.
void Binary2Decimal(u64 m, int e, int n, u64* d, int* p) {
    const int q = n - 1 - Pow2To10(e + 63);
    u32 low32;
    u64 low;
    u64 h = Multiply128(m, PowerOfTen(q, &low32), &low);
    if (n == 18) {
        h >>= -(e + Pow10To2(q) + 2);
        *d = (h + ((h << 1) & 2)) >> 1;
    } else {
        *d = h >> -(e + Pow10To2(q) + 1);
    }
    *p = -q;
}

// The double nearest d * 10^p.
double Decimal2Binary(u64 d, int p) {
    if (p < kFirstPower) return 0.0;
    if (p > kLastPower) return std::numeric_limits<double>::infinity();
    const int b = 64 - __builtin_clzll(d);
    const int lp = Pow10To2(p);
    int e = 53 - b - lp;
    if (e > 1074) {
        if (e >= 1130) return 0.0;
        e = 1074;
    }
    const int s = -(e - (64 - b) + lp + 3);
    u32 pwr10l;
    u64 pwr10h = PowerOfTen(p, &pwr10l);
    if (pwr10l != 0) {
        pwr10h++;
        pwr10l = ~pwr10l;
    }
    const u64 x = d << (64 - b);
    u64 lo;
    u64 hi = Multiply128(x, pwr10h, &lo);
    const u32 mid1 = static_cast<u32>(lo >> 32);
    u64 sticky = 1;
    if ((hi & (Bit(s) - 1)) == 0) {
        const u32 mid2 = static_cast<u32>(Multiply128(x, static_cast<u64>(pwr10l) << 32, &lo) >> 32);
        sticky = (mid1 - mid2 > 1);
        hi -= mid1 < mid2;
    }
    u64 u = (hi >> s) | sticky;
    const int adj = (u >= Bit(55) - 2);
    if (adj) {
        u = (u >> adj) | (u & 1);
        e -= adj;
    }
    u64 m = (u + 1 + ((u >> 2) & 1)) >> 2;
    if (e <= -972) return std::numeric_limits<double>::infinity();
    if ((m & Bit(52)) != 0) m = (m & ~Bit(52)) | (static_cast<u64>(1075 - e) << 52);
    double r;
    std::memcpy(&r, &m, 8);
    return r;
}

constexpr int kDigitRoom = 20;

// A positive finite value's significant digits, rounded to at most 17 and fewer where fewer
// read back as the same value; z[0, n) with the decimal point before z[point].
struct Digits {
    char buffer[kDigitRoom + 1];
    char* z;
    int n;
    int point;
};

void Decode(double r, Digits& out) {
    if (r == 0.0) {
        out.buffer[0] = '0';
        out.z = out.buffer;
        out.n = 1;
        out.point = 1;
        return;
    }
    u64 v;
    std::memcpy(&v, &r, 8);
    int e = static_cast<int>((v >> 52) & 0x7ff);
    v &= 0x000fffffffffffffULL;
    if (e == 0) {
        const int zeros = __builtin_clzll(v);
        v <<= zeros;
        e = -1074 - zeros;
    } else {
        v = (v << 11) | Bit(63);
        e -= 1086;
    }
    int exp = 0;
    constexpr int kRound = 17;
    Binary2Decimal(v, e, kRound + 1, &v, &exp);

    char* buf = out.buffer;
    int i = kDigitRoom;
    while (v > 0) {
        buf[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    int n = kDigitRoom - i;
    out.point = n + exp;
    char* z = &buf[i];
    int round = kRound;
    if (round < n) {
        // Fewer digits where they read back as the same value: 49.47 rather than
        // 49.469999999999999.
        if (z[15] == '9' && z[14] == '9') {
            int jj = 14;
            while (jj > 0 && z[jj - 1] == '9') jj--;
            u64 v2;
            if (jj == 0) {
                v2 = 1;
            } else {
                v2 = static_cast<u64>(z[0] - '0');
                for (int k = 1; k < jj; k++) v2 = v2 * 10 + static_cast<u64>(z[k] - '0');
                v2++;
            }
            if (r == Decimal2Binary(v2, exp + n - jj)) round = jj + 1;
        } else if (out.point >= n || (z[15] == '0' && z[14] == '0' && z[13] == '0')) {
            int jj = 13;
            while (z[jj - 1] == '0') jj--;
            u64 v2 = static_cast<u64>(z[0] - '0');
            for (int k = 1; k < jj; k++) v2 = v2 * 10 + static_cast<u64>(z[k] - '0');
            if (r == Decimal2Binary(v2, exp + n - jj)) round = jj + 1;
        }
        n = round;
        if (z[round] >= '5') {
            int j = round - 1;
            for (;;) {
                z[j]++;
                if (z[j] <= '9') break;
                z[j] = '0';
                if (j == 0) {
                    z--;
                    z[0] = '1';
                    n++;
                    out.point++;
                    break;
                }
                j--;
            }
        }
    }
    while (z[n - 1] == '0') n--;
    out.z = z;
    out.n = n;
}

}  // namespace

std::string_view IntegerText(std::int64_t value, NumberScratch& out) {
    const auto result = std::to_chars(out.data(), out.data() + out.size(), value);
    return std::string_view(out.data(), static_cast<std::size_t>(result.ptr - out.data()));
}

std::string_view RealText(double value, NumberScratch& out) {
    char* p = out.data();
    const auto done = [&] { return std::string_view(out.data(), static_cast<std::size_t>(p - out.data())); };
    if (value != value) {
        std::memcpy(p, "NaN", 3);
        p += 3;
        return done();
    }
    // -0.0 is not below zero: it shows as "0.0", as in SQLite.
    const bool negative = value < 0.0;
    if (negative) {
        *p++ = '-';
        value = -value;
    }
    if (value == std::numeric_limits<double>::infinity()) {
        std::memcpy(p, "Inf", 3);
        p += 3;
        return done();
    }
    Digits d;
    Decode(value, d);
    const int exp = d.point - 1;
    // %g with precision 17: exponent form outside 1e-4 .. 1e17; trailing zeros dropped but one
    // digit kept after the point.
    const bool exponentForm = exp < -4 || exp > 16;
    int precision = exponentForm ? 16 : 16 - exp;
    int e2 = exponentForm ? 0 : exp;
    int j = 0;
    if (e2 < 0) {
        *p++ = '0';
    } else {
        j = e2 + 1 < d.n ? e2 + 1 : d.n;
        std::memcpy(p, d.z, static_cast<std::size_t>(j));
        p += j;
        e2 -= j;
        if (e2 >= 0) {
            std::memset(p, '0', static_cast<std::size_t>(e2 + 1));
            p += e2 + 1;
            e2 = -1;
        }
    }
    *p++ = '.';
    if (e2 < -1 && precision > 0) {
        int zeros = -1 - e2;
        if (zeros > precision) zeros = precision;
        std::memset(p, '0', static_cast<std::size_t>(zeros));
        p += zeros;
        precision -= zeros;
    }
    if (precision > 0) {
        int rest = d.n - j;
        if (rest > precision) rest = precision;
        if (rest > 0) {
            std::memcpy(p, d.z + j, static_cast<std::size_t>(rest));
            p += rest;
        }
    }
    while (p[-1] == '0') --p;
    if (p[-1] == '.') *p++ = '0';
    if (exponentForm) {
        int x = exp;
        *p++ = 'e';
        if (x < 0) {
            *p++ = '-';
            x = -x;
        } else {
            *p++ = '+';
        }
        if (x >= 100) {
            *p++ = static_cast<char>('0' + x / 100);
            x %= 100;
        }
        *p++ = static_cast<char>('0' + x / 10);
        *p++ = static_cast<char>('0' + x % 10);
    }
    return done();
}

}  // namespace model
