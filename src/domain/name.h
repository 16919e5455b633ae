#pragma once

#include "core/ordered_set.h"

#include <QString>

namespace orbilume::domain {

/// The result of a name check; screens show a message for every value but
/// `initial` (nothing checked yet) and `allowed`.
enum class NameValidity
{
    initial,
    allowed,
    empty,
    tooLong,
    forbiddenCharacters,
    nameAlreadyExists,
};

/// "NameValidity.<member>".
QString toString(NameValidity validity);

/// An immutable display name, always stored trimmed. Equal when the texts
/// are equal (case-sensitive); ordered case-insensitively in natural order,
/// so names differing only in letter case compare as 0 without being equal.
class Name
{
public:
    static constexpr qsizetype kDefaultMaxLength = 32;

    /// The empty name.
    Name() = default;

    /// Throws `DomainErrorException(nameValidation)` unless `validate` allows
    /// the text.
    static Name withValidation(const QString &text);
    /// Any text, of any length.
    static Name withoutValidation(const QString &text = QString());
    static NameValidity validate(const QString &text, qsizetype maxLength = kDefaultMaxLength);
    static const Name &emptyName();

    const QString &text() const { return m_text; }
    bool isNotEmpty() const { return !m_text.isEmpty(); }

    /// Negative, zero or positive.
    int compareTo(const Name &other) const;

    bool operator==(const Name &) const = default;

protected:
    explicit Name(const QString &text);

private:
    QString m_text;
};

/// The name of a light group: at most 40 characters of ASCII letters and
/// digits, ä ö ü Ä Ö Ü ß, ". * - \ … – —" and the space.
class GroupName : public Name
{
public:
    static constexpr qsizetype kMaxLength = 40;

    GroupName() = default;
    static GroupName withValidation(const QString &text);
    static GroupName withoutValidation(const QString &text = QString());
    static NameValidity validate(const QString &text);

private:
    explicit GroupName(const QString &text)
        : Name(text)
    {}
};

/// The name rule of buildings, floors and rooms: at most 40 characters and
/// different from every sibling's name (exact comparison).
class StructureEntityName
{
public:
    static constexpr qsizetype kMaxLength = 40;

    static NameValidity validate(const QString &text,
                                 const core::OrderedSet<QString> &existingNames = {});
};

size_t qHash(const Name &name, size_t seed = 0);

} // namespace orbilume::domain
