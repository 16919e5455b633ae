#pragma once

#include "core/detach.h"
#include "core/service_registry.h"

#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::presentation {

/// Holds a view whose state holder it made: the holder lives exactly as long
/// as the container and is closed when the container goes.
class ProcessContainerBase : public QWidget
{
    Q_OBJECT

public:
    using Close = std::function<void()>;

    ProcessContainerBase(Close close, QWidget *parent)
        : QWidget(parent)
        , m_close(std::move(close))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    ~ProcessContainerBase() override { m_close(); }

    QWidget *content() const { return m_content; }

protected:
    void setContent(QWidget *content)
    {
        m_content = content;
        layout()->addWidget(content);
    }

private:
    Close m_close;
    QWidget *m_content = nullptr;
};

/// A view that asks the service registry for one state holder of type B and
/// builds its content with it (the startup process runs its steps this way).
template<typename B>
class ProcessContainer : public ProcessContainerBase
{
public:
    using ContentBuilder = std::function<QWidget *(B &holder)>;

    ProcessContainer(core::ServiceRegistry &registry, ContentBuilder builder,
                     QWidget *parent = nullptr)
        : ProcessContainer(registry.get<B>(), std::move(builder), parent)
    {}

    B &holder() const { return *m_holder; }

private:
    ProcessContainer(std::shared_ptr<B> holder, ContentBuilder builder, QWidget *parent)
        : ProcessContainerBase(
            [holder] { core::detachClose(holder, QStringLiteral("closing a process holder")); },
            parent)
        , m_holder(holder)
    {
        setContent(builder(*m_holder));
    }

    std::shared_ptr<B> m_holder;
};

} // namespace orbilume::presentation
