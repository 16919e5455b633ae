#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orbilume::infrastructure {

/// The group-code/value pairs of a drawing that the import reads, each stored
/// once in file order, and the sections as ranges of pair numbers. Values are
/// kept as UTF-8 in one buffer and decoded only when asked for, so a drawing
/// of tens of megabytes costs little more memory than its file.
class GroupCodeCategories
{
public:
    /// Pair numbers [begin, end); a section's pairs are contiguous because
    /// only one section is recorded at a time.
    struct Range
    {
        qsizetype begin = 0;
        qsizetype end = 0;

        bool isEmpty() const { return begin >= end; }
        qsizetype size() const { return end - begin; }
    };
    /// The pair number of a missing pair; its value reads as "".
    static constexpr qsizetype kMissing = -1;

    /// Makes room for the pairs of a file of `fileSize` bytes at once. The
    /// room is only address space until pairs fill it, so a generous guess
    /// costs no memory and spares copying while growing.
    void reserveFor(qint64 fileSize);
    void append(int code, std::string_view value);
    /// Drops the pairs from `size` on (a section that turned out unrecorded).
    void truncate(qsizetype size);
    qsizetype size() const { return static_cast<qsizetype>(m_codes.size()); }

    int code(qsizetype pair) const { return m_codes[static_cast<size_t>(pair)]; }
    std::string_view rawValue(qsizetype pair) const;
    QString value(qsizetype pair) const;
    bool is(qsizetype pair, int code, std::string_view value) const;

    qsizetype findIndex(int code, Range range) const;
    QString findValue(int code, Range range) const;
    /// The value as a real: 0 when absent or empty; throws
    /// `DxfImportError` when it is no finite number (see `readDxfReal`).
    double findValueAsDouble(int code, Range range) const;
    double valueAsDouble(qsizetype pair) const;

    /// Code 0 and a value that equals its own upper-case form.
    bool isEntity(qsizetype pair) const;

    Range header;
    Range blocks;
    Range entities;
    /// Each table from its "TABLE" pair to its "ENDTAB" pair, by table name.
    QHash<QString, Range> tables;
    Range table(const QString &name) const { return tables.value(name); }

private:
    std::vector<int32_t> m_codes;
    /// Value k spans [m_ends[k - 1], m_ends[k]) of m_text.
    std::vector<uint32_t> m_ends;
    std::string m_text;
};

/// Reals and integers as the drawing writes them: an optional sign, digits,
/// for reals a fraction and exponent; anything else is not a number.
/// A finite real only: "nan" and "inf" are not numbers here.
bool parseDxfReal(std::string_view text, double &result);
/// The real `text` holds, 0 for an empty text; throws `DxfImportError`
/// for any other text (a decimal comma, "nan"), so that a wrong number never
/// reads as 0 without a word.
double readDxfReal(std::string_view text);
bool parseDxfInt(std::string_view text, int &result);

} // namespace orbilume::infrastructure
