/*
 * Hashes a data-folder file by feeding it to OpenSSL piece by piece, then spells the digest in
 * hex. A failure at any stage gives nothing rather than a partial result, and the owning pointers
 * release the file and digest context on every return.
 */
#include "platform/sha256.h"

#ifndef __EMSCRIPTEN__
#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#endif

namespace batu::platform {

#ifdef __EMSCRIPTEN__
std::optional<std::string> file_sha256(const Files&, const std::string&) { return std::nullopt; }
#else
namespace {
constexpr size_t READ_PIECE_BYTES = 64 * 1024;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
struct FreeDigest {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Writes the high four bits of each byte first: 0xa7 becomes "a7".
std::string hex(const unsigned char* bytes, unsigned size) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        out += DIGITS[bytes[i] >> 4];
        out += DIGITS[bytes[i] & 15];
    }
    return out;
}
}  // namespace

std::optional<std::string> file_sha256(const Files& files, const std::string& name) {
    // exists() also refuses names that climb out of the folder.
    if (!files.exists(name)) return std::nullopt;
    std::unique_ptr<std::FILE, CloseFile> in(std::fopen(files.path(name).c_str(), "rb"));
    std::unique_ptr<EVP_MD_CTX, FreeDigest> digest(EVP_MD_CTX_new());
    if (!in || !digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    std::unique_ptr<unsigned char[]> piece(new unsigned char[READ_PIECE_BYTES]);
    while (size_t size = std::fread(piece.get(), 1, READ_PIECE_BYTES, in.get()))
        if (EVP_DigestUpdate(digest.get(), piece.get(), size) != 1) return std::nullopt;
    // fread returns 0 both at the end and on an error; without this check a half-read file would
    // yield a plausible but wrong sum.
    if (std::ferror(in.get())) return std::nullopt;
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (EVP_DigestFinal_ex(digest.get(), sum, &size) != 1) return std::nullopt;
    return hex(sum, size);
}
#endif

}  // namespace batu::platform
