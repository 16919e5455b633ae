/*
 * Shows an imported floor for review and uploads what the user leaves ticked. Ticking in the tree
 * toggles the review cubit, whose new state comes back through its stream to render(), which
 * refreshes the counts, the tree and the buttons; the page keeps no selection of its own. The
 * import button passes the reviewed building to the upload cubit, whose states dim the buttons
 * and, on success, make the page leave. Both cubits are closed when the page is destroyed.
 */
#include "structure_import_page.h"

#include "application/building_structure/building_structure_customization_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/dashboard/device_section.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/structure/structure_selection_tree.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::BuildingStructureUploadState;

namespace {

/// The box of the structure choice, on the information tile's background.
class InfoBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The theme is asked for at each paint, so a repaint is enough to pick up a changed one.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        BoxDecorations::qvInfoTile(qvTheme()).paint(painter, rect());
    }
};

} // namespace

StructureImportPage::StructureImportPage(
    std::shared_ptr<application::BuildingStructureCustomizationCubit> review,
    std::shared_ptr<application::BuildingStructureUploadCubit> upload,
    std::shared_ptr<const l10n::AppLocalizations> texts, std::function<void()> leave,
    QWidget *parent)
    : QWidget(parent)
    , m_review(std::move(review))
    , m_upload(std::move(upload))
    , m_texts(std::move(texts))
    , m_leave(std::move(leave))
{
    setObjectName(QStringLiteral("StructureImportPage"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // Above the footer, the counts and the rooms in one scroll area: the
    // tree is as high as its rows, so no second scroll bar cuts it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    page->addWidget(new QvScrollArea(content), 1);

    // The devices of the ticked rooms: lights and sensors (switches are not counted).
    auto *counts = new QWidget;
    counts->setObjectName(QStringLiteral("StructureImportDeviceCounts"));
    counts->setFixedHeight(Insets::px(90 * Insets::scale()));
    m_counts = new QHBoxLayout(counts);
    m_counts->setContentsMargins(0, 0, 0, 0);
    m_counts->setSpacing(Insets::px(Insets::med()));
    column->addWidget(counts);
    column->addSpacing(Insets::px(Insets::lg()));

    auto *box = new InfoBox;
    auto *inside = new QVBoxLayout(box);
    inside->setContentsMargins(QvResponsive::innerInformationTilePadding());
    inside->setSpacing(0);
    auto *heading =
        new QvLabel(m_texts->structure_import_select_structure(), QvTextStyles::semiBold18());
    inside->addWidget(heading);
    inside->addSpacing(Insets::px(Insets::lg()));
    // The click does not change the tree directly. It toggles the entry in the review, and the
    // tree follows when render() hands it the new entry states.
    m_tree = new StructureSelectionTree(
        *m_texts, [this](domain::StructureType type, QString id) { m_review->toggle(type, id); });
    m_tree->setObjectName(QStringLiteral("FloorStructure"));
    m_tree->setFitsContent(true);
    inside->addWidget(m_tree, 1);
    column->addWidget(box, 1);
    page->addSpacing(Insets::px(Insets::lg()));

    auto *footer = new QHBoxLayout;
    m_cancel = new QvOutlineButton(m_texts->simple_text_constant_cancel(), [this] { m_leave(); });
    m_cancel->setObjectName(QStringLiteral("StructureOverviewCancelDxfButton"));
    // An import into an existing target reads as an update, one without a target as an import. The
    // text is chosen once here; render() does not revisit it.
    const QString importText = m_review->state().target() ? m_texts->simple_text_constant_update()
                                                          : m_texts->simple_text_constant_import();
    // Kept as a member because render() takes the action off the button and later puts it back.
    // The building is fetched at the moment of the press, so it reflects the ticks as they are
    // then, not as they were when the page was built.
    m_importAction = [this] {
        core::detach(m_upload->upload(m_review->state().getBuildingToUpload()),
                     QStringLiteral("uploading the imported structure"));
    };
    m_import = new QvTonalButton(importText, m_importAction);
    m_import->setObjectName(QStringLiteral("StructureOverviewImportDxfButton"));
    footer->addWidget(m_cancel);
    footer->addStretch();
    footer->addWidget(m_import);
    page->addSpacing(Insets::px(Insets::med()));
    page->addLayout(footer);
    page->addSpacing(Insets::px(Insets::med()));

    // render() takes no state and reads both cubits itself, so either stream can trigger it and
    // the outcome does not depend on which one did.
    m_reviewStates = follow(this, m_review->stream(), &StructureImportPage::render);
    // The page leaves after it has shown the finished upload.
    m_uploadStates = follow(this, m_upload->stream(), &StructureImportPage::render);
    m_uploadReactions = follow(this, m_upload->stream(), &StructureImportPage::react);
    // Fills the page from the current states, without waiting for a stream to emit.
    render();
}

// Any state other than success leaves the page open, with the ticks still held by the review, so
// the user can press import again.
void StructureImportPage::react(BuildingStructureUploadState state)
{
    if (state == BuildingStructureUploadState::success) {
        m_leave();
    }
}

StructureImportPage::~StructureImportPage()
{
    // The subscriptions end before the cubits are closed, so no late state calls render() or
    // react() on a page being destroyed.
    m_reviewStates.cancel();
    m_uploadStates.cancel();
    m_uploadReactions.cancel();
    core::detachClose(m_review, QStringLiteral("closing the import review"));
    core::detachClose(m_upload, QStringLiteral("closing the import upload"));
}

// Rebuilds everything that depends on the states, so it can be called at any time and as often as
// needed. If a ticked room has two lights and a sensor and an unticked one has another light, the
// counts are 2 and 1.
void StructureImportPage::render()
{
    const auto &review = m_review->state();
    int lights = 0;
    int sensors = 0;
    bool anySelected = false;
    for (const domain::Room &room : review.importedFloor().rooms()) {
        if (!review.selectedRoomIds().contains(room.id())) {
            continue;
        }
        // Set for the room, not for its devices: a ticked room without any devices shows 0 and 0
        // and can still be imported.
        anySelected = true;
        for (const domain::DevicePosition &position : room.devicePositions()) {
            lights += position.info().type() == domain::DeviceType::light ? 1 : 0;
            sensors += position.info().type() == domain::DeviceType::basicSensor ? 1 : 0;
        }
    }
    renderCounts(lights, sensors);
    m_tree->setEntries(review.entryStates());
    const bool uploading = m_upload->state() == BuildingStructureUploadState::loading;
    // Without a ticked room the import button has nothing to do; while the
    // upload runs both buttons are dimmed and ignore input.
    m_import->setOnPressed(anySelected ? m_importAction : QvButton::Action());
    m_cancel->setLoading(uploading);
    m_import->setLoading(uploading);
}

void StructureImportPage::renderCounts(int lights, int sensors)
{
    // Render runs on every tick and upload state, but the tiles are replaced only when a number
    // changes; the start of an upload, for example, leaves them alone.
    if (m_shownCounts == std::pair(lights, sensors)) {
        return;
    }
    m_shownCounts = {lights, sensors};
    // takeAt() gives up the layout item but not the widget, which would stay visible as a child of
    // the box, so both are deleted.
    while (QLayoutItem *item = m_counts->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The equal stretch factors give the two tiles the same share of the width.
    m_counts->addWidget(new DeviceTile(DeviceTileInfo::light, lights, false, true, *m_texts), 1);
    m_counts->addWidget(new DeviceTile(DeviceTileInfo::basicSensor, sensors, false, true, *m_texts),
                        1);
}

} // namespace orbilume::presentation
