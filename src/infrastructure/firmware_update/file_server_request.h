#pragma once

#include <QByteArray>

namespace orbilume::infrastructure {

/// The head of a request to the firmware file server, read from the bytes a
/// connection has received so far: the method, the target as it stands and
/// whether the client takes gzip. Nothing past the head is looked at.
struct FileServerRequest
{
    /// A head longer than this (without its closing blank line) is refused.
    static constexpr qsizetype kMaxHeadBytes = 16 * 1024;

    enum class Outcome
    {
        /// The head has not ended yet and is still within its bound.
        incomplete,
        /// Too long, or no request line of three parts: answered with 400.
        malformed,
        complete,
    };

    Outcome outcome = Outcome::incomplete;
    QByteArray method;
    QByteArray target;
    bool acceptsGzip = false;

    /// Reads the head from `received`, which holds at most
    /// `kMaxHeadBytes` + 4 bytes that matter.
    static FileServerRequest parse(const QByteArray &received);
};

} // namespace orbilume::infrastructure
