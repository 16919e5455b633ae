/*
 * Turns the completion list into JSON text and back, and decides which addresses survive a save.
 * Loading falls back to the two defaults when no text is stored; saving loads first, rebuilds the
 * list with the defaults in front and writes it through ConnectionPreferences. The write happens
 * even when the address changes nothing.
 */
#include "stored_autocomplete_preferences.h"

#include "connection_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace orbilume::application {

namespace {

QStringList optionsOf(const QString &text)
{
    QStringList options;
    // Qt yields an empty object, and so an empty array, for broken JSON or a missing "options", so
    // no error check is needed. Entries that are not strings are skipped: {"options":["a",5]}
    // gives just "a".
    const QJsonValue list = QJsonDocument::fromJson(text.toUtf8()).object().value(u"options"_s);
    for (const auto &option : list.toArray()) {
        if (option.isString()) {
            options.append(option.toString());
        }
    }
    return options;
}

QString textOf(const QStringList &options)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"options"_s, QJsonArray::fromStringList(options)}})
            .toJson(QJsonDocument::Compact));
}

} // namespace

StoredAutocompletePreferences::StoredAutocompletePreferences(
    std::shared_ptr<ConnectionPreferences> preferences)
    : m_preferences(std::move(preferences))
{}

QStringList StoredAutocompletePreferences::defaultOptions()
{
    return {u"192.168.42.10"_s, u"192.168.193.1"_s};
}

QCoro::Task<domain::IpAutoCompleteOptions> StoredAutocompletePreferences::loadOptions()
{
    auto preferences = m_preferences;
    auto reading = preferences->getIpAutoCompleteOptions();
    const std::optional<QString> stored = co_await reading;
    if (!stored || stored->isEmpty()) {
        co_return domain::IpAutoCompleteOptions{defaultOptions()};
    }
    co_return domain::IpAutoCompleteOptions{optionsOf(*stored)};
}

QCoro::Task<> StoredAutocompletePreferences::saveOptions(QString address)
{
    auto preferences = m_preferences;
    auto loading = loadOptions();
    const domain::IpAutoCompleteOptions loaded = co_await loading;
    QStringList options = loaded.options;
    const QStringList defaults = defaultOptions();
    if (!address.isEmpty() && !defaults.contains(address) && !options.contains(address)) {
        options.append(address);
    }
    QStringList stored = defaults;
    // With X stored, the loaded list is the defaults plus X. Saving X again leaves 3 entries, so
    // the loop keeps X. Saving a new Y makes 4, so the other branch keeps the last entry, Y, and X
    // is dropped. Either way the defaults were put in first and are not repeated by the loop.
    if (options.size() < 4) {
        for (const QString &option : std::as_const(options)) {
            if (!defaults.contains(option)) {
                stored.append(option);
            }
        }
    } else {
        stored.append(options.last());
    }
    auto storing = preferences->storeIpAutoCompleteOptions(textOf(stored));
    co_await storing;
}

} // namespace orbilume::application
