#include "gzip_compress.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace orbilume::infrastructure {

QByteArray gzipCompress(const QByteArray &data, qsizetype maxSlice)
{
    z_stream stream{};
    // 15 window bits plus 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY)
        != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // zlib counts its input in `uInt`: a larger input is fed in slices, or
    // all beyond 4 GiB would be cut off without an error.
    const qsizetype slice = std::clamp<qsizetype>(maxSlice, 1, qsizetype(UINT32_MAX));
    QByteArray out;
    char chunk[64 * 1024];
    qsizetype offset = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (stream.avail_in == 0 && offset < data.size()) {
            const qsizetype length = std::min(slice, data.size() - offset);
            stream.next_in =
                reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + offset));
            stream.avail_in = uInt(length);
            offset += length;
        }
        const int flush = offset < data.size() || stream.avail_in > 0 ? Z_NO_FLUSH : Z_FINISH;
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = uInt(sizeof(chunk));
        result = deflate(&stream, flush);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            deflateEnd(&stream);
            throw std::runtime_error("deflate failed");
        }
        out.append(chunk, qsizetype(sizeof(chunk) - stream.avail_out));
    }
    deflateEnd(&stream);
    return out;
}

} // namespace orbilume::infrastructure
