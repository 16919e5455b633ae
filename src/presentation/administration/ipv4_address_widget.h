#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

namespace orbilume::presentation {

class QvNumberInputField;

/// Four fields of 0 to 255 joined by dots. It reads its address once, when
/// made; every changed part passes the whole address on. A field emptied
/// and left (or submitted) becomes "0"; submitting moves to the next field.
class IPv4AddressWidget : public QWidget
{
    Q_OBJECT

public:
    /// `phone`: the smaller fields of a phone-sized window.
    IPv4AddressWidget(const QString &address, std::function<void(const QString &)> onChanged,
                      bool phone = false, QWidget *parent = nullptr);

    QvNumberInputField *field(int index) const { return m_fields.at(static_cast<size_t>(index)); }
    const QStringList &ipParts() const { return m_parts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void partChanged(int index, const QString &value);
    void submitted(int index);

    std::function<void(const QString &)> m_onChanged;
    QStringList m_parts;
    std::array<QvNumberInputField *, 4> m_fields{};
};

} // namespace orbilume::presentation
