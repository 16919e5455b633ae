#pragma once

#include "domain/devices/device_enums.h"
#include "domain/value_handle.h"

#include <QString>

#include <typeinfo>

namespace orbilume::domain {

/// A live change the gateway reports for an observed input (pushbutton,
/// light sensor, motion sensor); `id` is the observed logical device.
/// Events of different classes are never equal.
class DomainEvent
{
public:
    virtual ~DomainEvent() = default;

    const QString &id() const { return m_id; }

    bool equals(const DomainEvent &other) const
    {
        return typeid(*this) == typeid(other) && m_id == other.m_id && sameFields(other);
    }
    friend bool operator==(const DomainEvent &a, const DomainEvent &b) { return a.equals(b); }

protected:
    explicit DomainEvent(QString id)
        : m_id(std::move(id))
    {}
    DomainEvent(const DomainEvent &) = default;
    DomainEvent &operator=(const DomainEvent &) = default;

    /// Compares the subclass's own fields; `other` has the same dynamic type.
    virtual bool sameFields(const DomainEvent &other) const = 0;

private:
    QString m_id;
};

/// A domain event held by value, as the event manager publishes it.
using AnyDomainEvent = ValueHandle<DomainEvent>;

/// A pushbutton was pressed or released.
class SwitchStateUpdated : public DomainEvent
{
public:
    SwitchStateUpdated(QString id, ButtonState buttonState)
        : DomainEvent(std::move(id))
        , m_buttonState(buttonState)
    {}
    ButtonState buttonState() const { return m_buttonState; }

protected:
    bool sameFields(const DomainEvent &other) const override
    {
        return m_buttonState == static_cast<const SwitchStateUpdated &>(other).m_buttonState;
    }

private:
    ButtonState m_buttonState;
};

/// A light sensor measured a new value (as the gateway sends it).
class LightSensorMeasureUpdated : public DomainEvent
{
public:
    LightSensorMeasureUpdated(QString id, qint64 measureValue)
        : DomainEvent(std::move(id))
        , m_measureValue(measureValue)
    {}
    qint64 measureValue() const { return m_measureValue; }

protected:
    bool sameFields(const DomainEvent &other) const override
    {
        return m_measureValue
               == static_cast<const LightSensorMeasureUpdated &>(other).m_measureValue;
    }

private:
    qint64 m_measureValue;
};

/// A motion sensor started or stopped detecting motion.
class MotionSensorDetectionUpdated : public DomainEvent
{
public:
    MotionSensorDetectionUpdated(QString id, bool motionDetected)
        : DomainEvent(std::move(id))
        , m_motionDetected(motionDetected)
    {}
    bool motionDetected() const { return m_motionDetected; }

protected:
    bool sameFields(const DomainEvent &other) const override
    {
        return m_motionDetected
               == static_cast<const MotionSensorDetectionUpdated &>(other).m_motionDetected;
    }

private:
    bool m_motionDetected;
};

} // namespace orbilume::domain
