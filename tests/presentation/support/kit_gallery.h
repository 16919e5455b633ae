#pragma once

#include <QWidget>

class QGridLayout;
class QVBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation::test {

/// Every kit control in each of its states, laid out on one page, so tests
/// can screenshot the kit in both themes. A test helper, not a screen.
class KitGallery : public QWidget
{
    Q_OBJECT

public:
    /// Lays the cards out for a window of the given size.
    KitGallery(const l10n::AppLocalizations &texts, QSize window, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buttonsCard();
    QWidget *selectionCard();
    QWidget *fieldsCard();
    QWidget *progressCard();
    QWidget *iconsCard();
    QWidget *objectsCard();

    const l10n::AppLocalizations &m_texts;
    bool m_phone;
};

/// A titled card in the tile frame of the theme.
class GalleryCard : public QWidget
{
    Q_OBJECT

public:
    GalleryCard(const QString &title, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_body;
};

} // namespace orbilume::presentation::test
