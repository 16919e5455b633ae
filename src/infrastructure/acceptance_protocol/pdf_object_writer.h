#pragma once

#include <QByteArray>

#include <vector>

class QIODevice;
class QString;

namespace orbilume::infrastructure {

/// Writes the numbered objects of a PDF file into a device as they come and
/// ends the file with its cross-reference table. Object numbers are
/// reserved first, so objects can name each other before they are written.
class PdfObjectWriter
{
public:
    /// Writes the file header.
    explicit PdfObjectWriter(QIODevice *device);

    int reserve();
    /// `body` is the object's value, a dictionary for instance.
    void object(int number, const QByteArray &body);
    /// A stream object, its data compressed; `entries` are the dictionary's
    /// entries besides the length and the filter.
    void stream(int number, const QByteArray &entries, const QByteArray &data);
    /// Writes the cross-reference table and the trailer; false when the
    /// device failed at any point.
    bool finish(int catalog, int info);

    /// A number as PDF writes it: at most three decimals, no exponent; 0 for
    /// one that is not finite.
    static QByteArray number(double value);
    /// A text string in UTF-16 with its byte-order mark, as hex.
    static QByteArray text(const QString &value);

private:
    void write(const QByteArray &bytes);

    QIODevice *m_device;
    qint64 m_offset = 0;
    bool m_failed = false;
    /// Of each object number from 1; -1 while only reserved.
    std::vector<qint64> m_offsets;
};

} // namespace orbilume::infrastructure
