#pragma once
// The layout of a result store's cell words, shared by the store's reading and its edits.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace model::cells {

// A cell word: its tag in the top 3 bits. An integer that fits in the other 61 bits sits there;
// every other value but NULL lies in the page's bytes, found by a 40-bit offset in the low bits
// and a 21-bit length above it. A longer value has the largest length there and its true length
// in 8 bytes before its bytes.
enum Tag : unsigned {
    kTagNull,
    kTagInteger,      // in the word
    kTagWideInteger,  // 8 bytes
    kTagReal,         // 8 bytes
    kTagText,
    kTagBlob,
    kTagIntegerText,  // a number given as its text (Append)
    kTagRealText,
};
constexpr int kTagShift = 61;
constexpr int kLengthShift = 40;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kLengthShift) - 1;
constexpr std::uint64_t kLongLength = (std::uint64_t{1} << (kTagShift - kLengthShift)) - 1;
constexpr std::uint64_t kValueMask = (std::uint64_t{1} << kTagShift) - 1;

// A page holds at most this many cells (128 KB of words), and takes no further row once its
// bytes pass kPageBytes: small enough to write and read back in one go, large enough that the
// list of pages stays short.
constexpr std::size_t kCellsPerPage = 16384;
constexpr std::size_t kPageBytes = std::size_t{1} << 20;

// A blob cell shows this many of its leading bytes; enough to recognise a magic number.
constexpr std::size_t kBlobBytesShown = 16;

constexpr std::uint64_t Tagged(unsigned tag, std::uint64_t value) {
    return (static_cast<std::uint64_t>(tag) << kTagShift) | value;
}

inline unsigned TagOf(std::uint64_t word) {
    return static_cast<unsigned>(word >> kTagShift);
}

inline bool FitsInWord(std::int64_t value) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << 3) >> 3 == value;
}

inline std::int64_t InlineInteger(std::uint64_t word) {
    return static_cast<std::int64_t>(word << 3) >> 3;
}

inline std::string_view ArenaBytes(std::uint64_t word, const char* bytes) {
    const std::size_t offset = static_cast<std::size_t>(word & kOffsetMask);
    std::uint64_t length = (word >> kLengthShift) & kLongLength;
    if (length == 0) return {};
    if (length == kLongLength) {
        std::memcpy(&length, bytes + offset, sizeof length);
        return std::string_view(bytes + offset + sizeof length, static_cast<std::size_t>(length));
    }
    return std::string_view(bytes + offset, static_cast<std::size_t>(length));
}

template <class T>
T ArenaValue(std::uint64_t word, const char* bytes) {
    T value;
    std::memcpy(&value, bytes + (word & kOffsetMask), sizeof value);
    return value;
}

}  // namespace model::cells
