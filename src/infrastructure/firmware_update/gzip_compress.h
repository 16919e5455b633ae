#pragma once

#include <QByteArray>

#include <cstdint>

namespace orbilume::infrastructure {

/// `data` in the gzip format (RFC 1952), as HTTP's "Content-Encoding: gzip"
/// has it; qCompress writes the zlib format, which is not the same. zlib
/// takes at most `maxSlice` bytes at a time (its counters' limit; smaller in
/// tests, to feed many slices).
QByteArray gzipCompress(const QByteArray &data, qsizetype maxSlice = qsizetype(UINT32_MAX));

} // namespace orbilume::infrastructure
