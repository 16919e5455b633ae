/*
 * Checks, stores and compares display names. The checks work on trimmed text and return a
 * NameValidity; the withValidation factories turn any result but allowed into an exception, while
 * withoutValidation skips the check but still trims. GroupName and StructureEntityName apply their
 * own rules first and then pass the text to Name::validate with their own length limit.
 */
#include "name.h"

#include "domain_error.h"
#include "natural_compare.h"
#include "text_rules.h"

#include <QHashFunctions>

namespace orbilume::domain {

QString toString(NameValidity validity)
{
    switch (validity) {
    case NameValidity::initial: return QStringLiteral("NameValidity.initial");
    case NameValidity::allowed: return QStringLiteral("NameValidity.allowed");
    case NameValidity::empty: return QStringLiteral("NameValidity.empty");
    case NameValidity::tooLong: return QStringLiteral("NameValidity.tooLong");
    case NameValidity::forbiddenCharacters:
        return QStringLiteral("NameValidity.forbiddenCharacters");
    case NameValidity::nameAlreadyExists: return QStringLiteral("NameValidity.nameAlreadyExists");
    }
    return QStringLiteral("NameValidity.initial");
}

// GroupName construction from a text passes through here too, so this one place keeps the stored
// text trimmed.
Name::Name(const QString &text)
    : m_text(trimWhiteSpace(text))
{}

Name Name::withValidation(const QString &text)
{
    // Checked with the default limit: 32 code units pass, 33 throw.
    if (validate(text) != NameValidity::allowed) {
        throw DomainErrorException(DomainError::nameValidation);
    }
    return Name(text);
}

Name Name::withoutValidation(const QString &text)
{
    return Name(text);
}

NameValidity Name::validate(const QString &text, qsizetype maxLength)
{
    const QString trimmed = trimWhiteSpace(text);
    if (trimmed.isEmpty()) {
        return NameValidity::empty;
    }
    // The size counts UTF-16 code units after trimming, so a character outside the basic plane,
    // such as an emoji, counts as two.
    if (trimmed.size() > maxLength) {
        return NameValidity::tooLong;
    }
    return NameValidity::allowed;
}

const Name &Name::emptyName()
{
    static const Name empty;
    return empty;
}

int Name::compareTo(const Name &other) const
{
    // Both sides are lower-cased first, so "Room 9" sorts before "room 10" whatever the letter
    // case.
    return naturalCompare(m_text.toLower(), other.m_text.toLower());
}

GroupName GroupName::withValidation(const QString &text)
{
    // Inside this class the name resolves to GroupName::validate, which hides the base version, so
    // the character set and the limit of 40 apply.
    if (validate(text) != NameValidity::allowed) {
        throw DomainErrorException(DomainError::nameValidation);
    }
    return GroupName(text);
}

GroupName GroupName::withoutValidation(const QString &text)
{
    return GroupName(text);
}

namespace {

// Looks at single UTF-16 code units; halves of a surrogate pair end in the default branch and are
// refused.
bool isGroupNameCharacter(char16_t c)
{
    if (isAsciiLetter(c) || isAsciiDigit(c)) {
        return true;
    }
    switch (c) {
    case u'ä':
    case u'ö':
    case u'ü':
    case u'Ä':
    case u'Ö':
    case u'Ü':
    case u'ß':
    case u'.':
    case u'*':
    case u'-':
    case u'\\':
    case u' ':
    case u'\u2026':
    case u'\u2013':
    case u'\u2014': return true;
    default: return false;
    }
}

} // namespace

NameValidity GroupName::validate(const QString &text)
{
    const QString trimmed = trimWhiteSpace(text);
    // At least one character is required, so the empty name is refused here
    // as forbidden rather than as empty.
    if (trimmed.isEmpty()) {
        return NameValidity::forbiddenCharacters;
    }
    // Characters are checked before the length, so a text that breaks both rules is reported as
    // forbiddenCharacters.
    for (const QChar c : trimmed) {
        if (!isGroupNameCharacter(c.unicode())) {
            return NameValidity::forbiddenCharacters;
        }
    }
    return Name::validate(trimmed, kMaxLength);
}

NameValidity StructureEntityName::validate(const QString &text,
                                           const core::OrderedSet<QString> &existingNames)
{
    const QString trimmed = trimWhiteSpace(text);
    // Only the new text is trimmed; the existing names are compared as given. The comparison is
    // exact, so "kitchen" is accepted beside "Kitchen".
    if (existingNames.contains(trimmed)) {
        return NameValidity::nameAlreadyExists;
    }
    return Name::validate(trimmed, kMaxLength);
}

size_t qHash(const Name &name, size_t seed)
{
    // Hashes the exact text to agree with the case-sensitive equality; names that compareTo
    // reports as 0 can therefore hash differently.
    return qHash(name.text(), seed);
}

} // namespace orbilume::domain
