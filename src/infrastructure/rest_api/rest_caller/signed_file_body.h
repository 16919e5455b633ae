#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class QFile;
class QMessageAuthenticationCode;

namespace orbilume::infrastructure {

/// The body of a signed upload, read from its file as the HTTP stack takes
/// it, so that a large file is never held whole. The signature over the path
/// and the file (`sign`) is made before the request, as it goes into the
/// request's address; while the body is read it is made once more, and the
/// last piece is held back unless it matches and the file has no byte more.
/// A file changed after its signing thus never goes out whole: the failed
/// read ends the request with an error instead.
class SignedFileBody final : public QIODevice
{
public:
    /// The signature of `signedPrefix` followed by a file's bytes.
    struct Signature
    {
        /// HMAC-SHA1 in hex; empty when `error` is set.
        QString hmac;
        qint64 size = 0;
        /// Why the file could not be signed (missing, no regular file,
        /// unreadable, larger than the bound).
        QString error;
    };

    /// Reads the regular file `path` once, at most `maxBytes` of it; safe on
    /// a worker thread.
    static Signature sign(const QString &path, const QByteArray &key,
                          const QByteArray &signedPrefix, qint64 maxBytes);

    /// `file` open for reading, to be sent as the body `signature` was made
    /// for with `key` over `signedPrefix`.
    SignedFileBody(std::unique_ptr<QFile> file, QByteArray key, QByteArray signedPrefix,
                   Signature signature);
    ~SignedFileBody() override;

    /// The signature the request's address carries.
    QString signature() const { return m_signature.hmac; }
    qint64 size() const override { return m_signature.size; }
    /// A body read once cannot be read again: the HTTP stack must not resend
    /// it on its own.
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    /// Gives the body up: no further byte, and the reply aborted.
    qint64 refuse(const QString &reason);

    std::unique_ptr<QFile> m_file;
    Signature m_signature;
    std::unique_ptr<QMessageAuthenticationCode> m_check;
    bool m_refused = false;
};

} // namespace orbilume::infrastructure
