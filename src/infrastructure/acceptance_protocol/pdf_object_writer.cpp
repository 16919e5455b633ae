/*
 * Turns objects into the bytes of a PDF file from front to back, with no seeking in the device.
 * All output passes through `write`, whose running byte count supplies the offsets that the
 * closing table lists. A caller takes a number from `reserve`, writes the object under it with
 * `object` or `stream`, and calls `finish` last. A device failure is only remembered when it
 * happens; the result of `finish` reveals it.
 */
#include "pdf_object_writer.h"

#include <QIODevice>
#include <QString>

#include <cmath>

namespace orbilume::infrastructure {

PdfObjectWriter::PdfObjectWriter(QIODevice *device)
    : m_device(device)
{
    // The second line marks the file as binary for transfer programs.
    write("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
}

int PdfObjectWriter::reserve()
{
    // The list's new size is the number: the first is 1, and number n keeps its offset at index n
    // - 1.
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void PdfObjectWriter::write(const QByteArray &bytes)
{
    // After one failure the counted offset no longer matches the device, so later output is
    // dropped.
    if (m_failed) {
        return;
    }
    if (m_device->write(bytes) != bytes.size()) {
        m_failed = true;
        return;
    }
    m_offset += bytes.size();
}

void PdfObjectWriter::object(int number, const QByteArray &body)
{
    m_offsets[std::size_t(number - 1)] = m_offset;
    write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

void PdfObjectWriter::stream(int number, const QByteArray &entries, const QByteArray &data)
{
    // qCompress puts the uncompressed length before the zlib stream.
    const QByteArray compressed = qCompress(data).mid(4);
    m_offsets[std::size_t(number - 1)] = m_offset;
    write(QByteArray::number(number) + " 0 obj\n<< " + entries + " /Filter /FlateDecode /Length "
          + QByteArray::number(compressed.size()) + " >>\nstream\n");
    write(compressed);
    write("\nendstream\nendobj\n");
}

bool PdfObjectWriter::finish(int catalog, int info)
{
    const qint64 table = m_offset;
    QByteArray xref = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size()) + 1)
                      + "\n0000000000 65535 f \n";
    for (const qint64 offset : m_offsets) {
        if (offset < 0) {
            // A reserved object never written would leave a broken file.
            return false;
        }
        // A table entry must be exactly 20 bytes, hence the padding and the blank before the line
        // break: offset 1234 gives "0000001234 00000 n ".
        xref += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    write(xref);
    write("trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size()) + 1) + " /Root "
          + QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info)
          + " 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    return !m_failed;
}

QByteArray PdfObjectWriter::number(double value)
{
    // "nan" or "inf" would break the file; a point without a place is drawn
    // at the origin.
    if (!std::isfinite(value)) {
        return "0";
    }
    QByteArray written = QByteArray::number(value, 'f', 3);
    // Three decimals guarantee a point, which stops this loop: "100.000" becomes "100." and then
    // "100", keeping its own zeros.
    while (written.endsWith('0')) {
        written.chop(1);
    }
    if (written.endsWith('.')) {
        written.chop(1);
    }
    // A tiny negative such as -0.0001 is rounded to "-0.000" and trimmed to "-0".
    return written == "-0" ? QByteArray("0") : written;
}

QByteArray PdfObjectWriter::text(const QString &value)
{
    QByteArray utf16 = "\xFE\xFF";
    for (const QChar unit : value) {
        utf16.append(char(unit.unicode() >> 8));
        utf16.append(char(unit.unicode() & 0xFF));
    }
    return '<' + utf16.toHex() + '>';
}

} // namespace orbilume::infrastructure
