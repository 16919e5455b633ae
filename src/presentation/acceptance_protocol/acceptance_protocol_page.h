#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;

namespace orbilume::application {
class AcceptanceProtocolCubit;
}

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class PageContainerSources;
class QvButton;
class QvConnectionErrorDialogs;
class QvTextInputFormField;

/// The commissioning-protocol page: the building or reference number, the
/// engineer's and the buyer's names (side by side from a window width of
/// 750 on) and an optional comment, and "Create PDF", enabled while the
/// three names are filled. Create opens the progress dialog; when it closes
/// with Share, the file is shared from the comment field's place. The
/// page's state holder is made at the first Create and closed with the page.
class AcceptanceProtocolPage : public QWidget
{
    Q_OBJECT

public:
    using HolderFactory = std::function<std::shared_ptr<application::AcceptanceProtocolCubit>()>;

    static constexpr int kSideBySideWidth = 750;

    AcceptanceProtocolPage(std::shared_ptr<PageContainerSources> sources,
                           QvConnectionErrorDialogs &errorDialogs,
                           const l10n::AppLocalizations &texts, HolderFactory makeHolder);
    ~AcceptanceProtocolPage() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field
    {
        QvTextInputFormField *input = nullptr;
        QString value;
        std::optional<QString> error;
    };

    QvTextInputFormField *mandatoryField(const QString &key, const QString &label, Field &field,
                                         std::function<void()> next);
    void changed(Field &field, const QString &text);
    void refreshButton();
    void arrangeNames();
    void createPdf();
    std::shared_ptr<application::AcceptanceProtocolCubit> holder();

    const l10n::AppLocalizations &m_texts;
    HolderFactory m_makeHolder;
    std::shared_ptr<application::AcceptanceProtocolCubit> m_holder;
    Field m_reference;
    Field m_engineer;
    Field m_accepter;
    QvTextInputFormField *m_comment = nullptr;
    QString m_commentText;
    QBoxLayout *m_names = nullptr;
    QvButton *m_create = nullptr;
};

} // namespace orbilume::presentation
