#pragma once

#include "input_error.h"

#include <QString>

namespace orbilume::domain {

/// The gateway's host name: 1 to 255 characters in labels of 1 to 63 ASCII
/// letters, digits and inner hyphens, separated by full stops, with an
/// optional full stop at the end.
class Hostname
{
public:
    /// Throws `InputError` (hostname slot) unless the text is valid.
    explicit Hostname(QString text);

    static InputErrorReason isHostnameValid(const QString &text);

    const QString &text() const { return m_text; }
    bool operator==(const Hostname &) const = default;

private:
    QString m_text;
};

} // namespace orbilume::domain
