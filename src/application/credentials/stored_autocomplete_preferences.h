#pragma once

#include "domain/stored_credentials/ip_auto_complete_options.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::application {

class ConnectionPreferences;

/// The addresses the manual login offers for completion: the two fixed
/// addresses of the gateway's own networks, then the most recent other
/// address typed.
class StoredAutocompletePreferences
{
public:
    explicit StoredAutocompletePreferences(std::shared_ptr<ConnectionPreferences> preferences);

    /// "192.168.42.10" and "192.168.193.1", in this order.
    static QStringList defaultOptions();

    /// The stored options; the defaults when nothing (or an empty text) is
    /// stored. An unreadable stored text counts as an empty list.
    QCoro::Task<domain::IpAutoCompleteOptions> loadOptions();
    /// Keeps the defaults and replaces the remembered address by `address`
    /// unless it is empty, a default or already offered.
    QCoro::Task<> saveOptions(QString address);

private:
    std::shared_ptr<ConnectionPreferences> m_preferences;
};

} // namespace orbilume::application
