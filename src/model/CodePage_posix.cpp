/*
 * Converts whole strings with iconv, opening a descriptor per call and growing the output until it
 * fits. Any failure gives the byte offset where conversion stopped.
 */
#include <iconv.h>

#include <cerrno>

#include "model/CodePage.h"

namespace model {
namespace {

Converted Convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    // If the descriptor cannot be opened, the failure is reported as offset 0.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::unexpected(std::size_t{0});
    // The output starts at twice the input plus 16 bytes; on E2BIG it doubles and iconv resumes
    // where it stopped.
    std::string out(in.size() * 2 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::size_t written = 0;
    Converted result;
    while (inLeft > 0) {
        char* outPtr = out.data() + written;
        std::size_t outLeft = out.size() - written;
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        written = out.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ: no such character; EINVAL: the input ends inside one.
        result = std::unexpected(static_cast<std::size_t>(inPtr - in.data()));
        break;
    }
    iconv_close(cd);
    if (!result) return result;
    out.resize(written);
    return out;
}

}  // namespace

Converted Utf8ToGbk(std::string_view utf8) {
    return Convert("GBK", "UTF-8", utf8);
}

Converted GbkToUtf8(std::string_view gbk) {
    return Convert("UTF-8", "GBK", gbk);
}

}  // namespace model
