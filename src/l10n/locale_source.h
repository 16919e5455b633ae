#pragma once

#include <QObject>
#include <QStringList>

namespace orbilume::l10n {

/** Where the user's preferred languages come from; tests script their own. */
class LocaleSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** The preferred locales as BCP 47 tags, most preferred first; may be empty. */
    virtual QStringList preferredLocales() const = 0;

Q_SIGNALS:
    void preferredLocalesChanged();
};

/**
 * The operating system's preferred languages. Reports a change when the
 * application receives QEvent::LocaleChange.
 */
class SystemLocaleSource final : public LocaleSource
{
    Q_OBJECT

public:
    explicit SystemLocaleSource(QObject *parent = nullptr);

    QStringList preferredLocales() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace orbilume::l10n
