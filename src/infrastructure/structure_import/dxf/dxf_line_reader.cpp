/*
 * Turns a device's bytes into trimmed lines and hands each to a callback until the device ends,
 * the callback returns false or a size bound is broken. Each block is searched for newlines in
 * place; only a line that crosses a block boundary is copied, into `m_carry`. Plain ASCII lines go
 * out as views of the buffer, while others take a slower route through `QString` and `m_slowLine`.
 * A view is therefore good only during the callback, unless the callback copies the text.
 */
#include "dxf_line_reader.h"

#include "dxf_import_error.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace orbilume::infrastructure {

namespace {

// The cast makes one comparison cover both ends of the range: byte 8 gives -1, which wraps to 255
// and fails, while '\r' gives 4 and passes.
bool isAsciiSpace(char c)
{
    // ' ', or one of '\t' '\n' '\v' '\f' '\r' (9 to 13).
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

std::string_view trimAscii(std::string_view text)
{
    while (!text.empty() && isAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isAsciiSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isAscii(std::string_view text)
{
    // Eight bytes at a time: a byte outside ASCII has its top bit set.
    constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
    size_t i = 0;
    // Stops while fewer than eight bytes remain: of 20 bytes, two words cover 16 and the loop
    // below checks the last 4. `memcpy` is used because the text may start at an unaligned
    // address.
    for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((word & kTopBits) != 0) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

constexpr char16_t kByteOrderMark = 0xFEFF;

void throwIfTooLong(std::size_t lineBytes)
{
    if (lineBytes > DxfLineReader::kMaxLineBytes) {
        throw DxfImportError("The drawing has a line of more than 64 KiB; it is no DXF drawing.");
    }
}

} // namespace

DxfLineReader::DxfLineReader(qint64 blockSize)
    : m_blockSize(blockSize > 0 ? blockSize : kDefaultBlockSize)
{}

bool DxfLineReader::emit(std::string_view line, bool ascii, const LineSink &onLine)
{
    // Measured before trimming, so surrounding white space and a '\r' count towards the bound.
    throwIfTooLong(line.size());
    const std::string_view trimmed = trimAscii(line);
    if (ascii || isAscii(trimmed)) {
        return onLine(trimmed);
    }
    // Rare: decode to replace malformed bytes and to trim white space and
    // byte-order marks outside ASCII, then hand on the UTF-8 again.
    QString text = QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin).isSpace() || text.at(begin) == kByteOrderMark)) {
        ++begin;
    }
    while (end > begin && (text.at(end - 1).isSpace() || text.at(end - 1) == kByteOrderMark)) {
        --end;
    }
    m_slowLine = text.mid(begin, end - begin).toStdString();
    return onLine(m_slowLine);
}

void DxfLineReader::read(QIODevice &device, const LineSink &onLine, const ProgressSink &onProgress)
{
    // An earlier read may have stopped with an unfinished line, which must not become the start of
    // this one.
    m_carry.clear();
    std::vector<char> block(static_cast<size_t>(m_blockSize));
    qint64 total = 0;
    while (true) {
        const qint64 count = device.read(block.data(), m_blockSize);
        if (count < 0) {
            throw DxfImportError("The drawing cannot be read: "
                                 + device.errorString().toStdString());
        }
        if (count == 0) {
            return;
        }
        total += count;
        if (total > kMaxDrawingBytes) {
            throw DxfImportError("The drawing is too large.");
        }
        const char *cursor = block.data();
        const char *const end = cursor + count;
        // Drawings are nearly always plain ASCII: one check per block spares
        // one per line.
        const bool asciiBlock = isAscii(std::string_view(cursor, static_cast<size_t>(count)));
        bool stopped = false;
        while (cursor < end && !stopped) {
            const auto *newline = static_cast<const char *>(
                std::memchr(cursor, '\n', static_cast<size_t>(end - cursor)));
            if (newline == nullptr) {
                m_carry.append(cursor, end);
                // Checked after each append, so input without any newline cannot grow the carry by
                // more than one block past the bound.
                throwIfTooLong(m_carry.size());
                break;
            }
            if (m_carry.empty()) {
                stopped = !emit(std::string_view(cursor, static_cast<size_t>(newline - cursor)),
                                asciiBlock, onLine);
            } else {
                m_carry.append(cursor, newline);
                // `asciiBlock` covers only the current block; the carried start may come from an
                // earlier one with other bytes, so the line is checked anew.
                stopped = !emit(m_carry, false, onLine);
                m_carry.clear();
            }
            cursor = newline + 1;
        }
        // Runs for the block in which the callback stopped, too.
        if (onProgress) {
            onProgress(total);
        }
        if (stopped) {
            return;
        }
    }
}

} // namespace orbilume::infrastructure
