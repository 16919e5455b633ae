#pragma once

#include <QString>

#include <exception>
#include <string>

namespace orbilume::domain {

/// The kinds of failure that domain and gateway operations report.
enum class DomainError
{
    insufficientRights,
    nameValidation,
    technicalError,
    unknown,
    unsupported,
    wrongConfiguration,
    wrongObjectType,
};

/// "DomainError.<member>", the text form of an error kind.
QString toString(DomainError error);

/// Carries one `DomainError`; state holders catch it and publish `error`.
class DomainErrorException : public std::exception
{
public:
    explicit DomainErrorException(DomainError error)
        : error(error)
    {}
    const char *what() const noexcept override;

    DomainError error;
};

} // namespace orbilume::domain
