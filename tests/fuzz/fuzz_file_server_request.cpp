// The firmware file server's request heads on any bytes, read as the server
// reads them (at most the bound and four bytes, in two reads split where the
// input says): a head decided after the first read is decided the same way
// after all of it; a head still open holds no blank line and stays within
// the bound; a complete one ends within the bound, with a method and a
// target free of spaces and line ends.

#include "fuzz_check.h"

#include "infrastructure/firmware_update/file_server_request.h"

#include <cstddef>
#include <cstdint>

using orbilume::infrastructure::FileServerRequest;

namespace {

bool sameRequest(const FileServerRequest &a, const FileServerRequest &b)
{
    return a.outcome == b.outcome && a.method == b.method && a.target == b.target
           && a.acceptsGzip == b.acceptsGzip;
}

bool freeOfSpaces(const QByteArray &text)
{
    return !text.contains(' ') && !text.contains('\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    using Outcome = FileServerRequest::Outcome;
    constexpr qsizetype kRead = FileServerRequest::kMaxHeadBytes + 4;
    // The first two bytes say where the first read ends.
    const qsizetype split = (qsizetype(data[0]) << 8 | data[1]) % kRead;
    const QByteArray received =
        QByteArray(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2)).left(kRead);
    const FileServerRequest whole = FileServerRequest::parse(received);
    const FileServerRequest early = FileServerRequest::parse(received.left(split));
    if (early.outcome != Outcome::incomplete) {
        FUZZ_CHECK(sameRequest(early, whole));
    }
    const qsizetype end = received.indexOf("\r\n\r\n");
    switch (whole.outcome) {
    case Outcome::incomplete: FUZZ_CHECK(end < 0 && received.size() < kRead); break;
    case Outcome::complete:
        FUZZ_CHECK(end >= 0 && end <= FileServerRequest::kMaxHeadBytes);
        FUZZ_CHECK(freeOfSpaces(whole.method) && freeOfSpaces(whole.target));
        break;
    case Outcome::malformed: break;
    }
    return 0;
}
