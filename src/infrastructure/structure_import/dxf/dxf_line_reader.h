#pragma once

#include <QtGlobal>

#include <functional>
#include <string>
#include <string_view>

class QIODevice;

namespace orbilume::infrastructure {

/// Splits a drawing's bytes into trimmed UTF-8 lines while reading it block by
/// block. Lines are cut at the byte "\n", which never occurs inside a
/// multi-byte character, and an unfinished line is carried into the next
/// block, so a character split across two blocks stays whole. Malformed
/// UTF-8 becomes U+FFFD. Text after the last "\n" is not a line.
class DxfLineReader
{
public:
    static constexpr qint64 kDefaultBlockSize = 1024;
    /// No line of a drawing comes near this (a DXF text value has at most
    /// 2049 characters); a longer one is refused rather than gathered.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    /// A drawing larger than this is refused while it is read, whatever
    /// size its file claims.
    static constexpr qint64 kMaxDrawingBytes = qint64(1) << 30;
    /// Gets each line; returns false to stop reading.
    using LineSink = std::function<bool(std::string_view)>;
    /// Gets the number of bytes read so far after each block.
    using ProgressSink = std::function<void(qint64)>;

    explicit DxfLineReader(qint64 blockSize = kDefaultBlockSize);

    /// Throws `DxfImportError` when the device fails to read, or holds a line
    /// or more bytes than the bounds above.
    void read(QIODevice &device, const LineSink &onLine, const ProgressSink &onProgress = {});

private:
    /// Hands one line without its "\n" to `onLine`, trimmed; `ascii` when
    /// its bytes are known to be ASCII.
    bool emit(std::string_view line, bool ascii, const LineSink &onLine);

    qint64 m_blockSize;
    std::string m_carry;
    std::string m_slowLine;
};

} // namespace orbilume::infrastructure
