/*
 * Computes an HMAC-SHA1 over a prefix and a file in two passes, once for the request and once more
 * while the file is being sent. Both passes feed the prefix first and then the file's bytes in
 * order, or the two results could not match. The first pass fixes the size and hash, and the
 * second reads up to that size and compares at the end. Once a read is refused, the later ones
 * fail too.
 */
#include "signed_file_body.h"

#include "core/qv_logger.h"
#include "infrastructure/files/regular_file.h"

#include <QFile>
#include <QMessageAuthenticationCode>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// What one read of the file takes, into one buffer for all reads.
constexpr qint64 kPiece = 64 * 1024;

} // namespace

SignedFileBody::Signature SignedFileBody::sign(const QString &path, const QByteArray &key,
                                               const QByteArray &signedPrefix, qint64 maxBytes)
{
    // Errors leave as text in the result rather than as exceptions.
    Signature signature;
    try {
        const std::unique_ptr<QFile> file = RegularFile::open(path);
        QMessageAuthenticationCode code(QCryptographicHash::Sha1, key);
        code.addData(signedPrefix);
        QByteArray buffer(kPiece, Qt::Uninitialized);
        while (true) {
            const qint64 count = file->read(buffer.data(), kPiece);
            if (count < 0) {
                throw std::runtime_error("The file could not be read");
            }
            if (count == 0) {
                break;
            }
            // The bound is checked against the bytes really read, so a file that grows meanwhile
            // is stopped too; exactly `maxBytes` still passes.
            signature.size += count;
            if (signature.size > maxBytes) {
                throw std::runtime_error("The file is too large");
            }
            code.addData(buffer.constData(), count);
        }
        signature.hmac = QString::fromLatin1(code.result().toHex());
    } catch (const std::exception &error) {
        // Drops the size counted so far, so a failed signing carries nothing but its error.
        signature = Signature{};
        signature.error = QString::fromUtf8(error.what());
    }
    return signature;
}

SignedFileBody::SignedFileBody(std::unique_ptr<QFile> file, QByteArray key, QByteArray signedPrefix,
                               Signature signature)
    : m_file(std::move(file))
    , m_signature(std::move(signature))
    , m_check(std::make_unique<QMessageAuthenticationCode>(QCryptographicHash::Sha1, key))
{
    // The prefix has to be in the hash before the first `readData` adds file bytes.
    m_check->addData(signedPrefix);
    open(QIODevice::ReadOnly);
}

// Defined here because the header only forward-declares the classes its unique pointers delete.
SignedFileBody::~SignedFileBody() = default;

qint64 SignedFileBody::readData(char *data, qint64 maxSize)
{
    if (m_refused) {
        return -1;
    }
    // Never reads past the signed size: with 100000 bytes signed and 65536 delivered, at most
    // 34464 are asked for.
    const qint64 wanted = std::min(maxSize, m_signature.size - pos());
    if (wanted <= 0) {
        return 0;
    }
    const qint64 count = m_file->read(data, wanted);
    // Bytes are still due here, so even a plain end of file means the file shrank.
    if (count <= 0) {
        return refuse(u"it became shorter or unreadable"_s);
    }
    m_check->addData(data, count);
    if (pos() + count < m_signature.size) {
        return count;
    }
    // Only the last piece gets here. One extra byte is probed for, as an appended file would
    // otherwise still match the hash.
    char extra = 0;
    if (m_file->read(&extra, 1) != 0) {
        return refuse(u"it became longer"_s);
    }
    if (QString::fromLatin1(m_check->result().toHex()) != m_signature.hmac) {
        return refuse(u"its content changed"_s);
    }
    return count;
}

qint64 SignedFileBody::refuse(const QString &reason)
{
    const QString text = u"The file to upload changed after it was signed ("_s + reason
                         + u"): the upload is given up"_s;
    m_refused = true;
    setErrorString(text);
    core::QvLogger::instance().logData(text, core::LogLevel::warning);
    return -1;
}

} // namespace orbilume::infrastructure
