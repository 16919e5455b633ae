#pragma once

#include <QString>

#include <exception>

namespace orbilume::domain {

/// The failures of the cloud-portal login.
enum class QvOneError
{
    /// The portal could not be reached or its answer could not be used.
    communication,
    /// The portal refuses the stored login; the user must log in again.
    reLoginNecessary,
};

/// "QvOneError.<member>".
QString toString(QvOneError error);

/// The exception of the cloud-portal adapter.
class QvOneException : public std::exception
{
public:
    explicit QvOneException(QvOneError error)
        : error(error)
    {}
    const char *what() const noexcept override;

    QvOneError error;
};

} // namespace orbilume::domain
