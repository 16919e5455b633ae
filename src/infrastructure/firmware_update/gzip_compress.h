#pragma once

#include <QByteArray>

namespace orbilume::infrastructure {

/// `data` in the gzip format (RFC 1952), as HTTP's "Content-Encoding: gzip"
/// has it; qCompress writes the zlib format, which is not the same.
QByteArray gzipCompress(const QByteArray &data);

} // namespace orbilume::infrastructure
