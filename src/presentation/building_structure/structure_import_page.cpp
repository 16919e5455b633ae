#include "structure_import_page.h"

#include "application/light_management/building_structure/building_structure_customization_cubit.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/structure/structure_selection_tree.h"

#include "l10n/app_localizations.h"

#include "core/detach.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::BuildingStructureUploadState;

namespace {

template<typename Holder>
void closeLater(std::shared_ptr<Holder> holder, const QString &what)
{
    core::detach(
        [](std::shared_ptr<Holder> closing) -> QCoro::Task<> {
            auto ending = closing->close();
            co_await ending;
        }(std::move(holder)),
        what);
}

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
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *counts = new QHBoxLayout;
    counts->setSpacing(int(Insets::med()));
    m_lights = new QvLabel({}, QvTextStyles::medium16());
    m_lights->setObjectName(QStringLiteral("StructureImportLightCount"));
    m_sensors = new QvLabel({}, QvTextStyles::medium16());
    m_sensors->setObjectName(QStringLiteral("StructureImportSensorCount"));
    const QMargins padding(16, 12, 16, 12);
    counts->addWidget(new QvTile(m_lights, false, false, padding));
    counts->addWidget(new QvTile(m_sensors, false, false, padding));
    column->addLayout(counts);
    column->addSpacing(int(Insets::lg()));

    column->addWidget(
        new QvLabel(m_texts->structure_import_select_structure(), QvTextStyles::semiBold18()));
    column->addSpacing(int(Insets::lg()));
    m_tree = new StructureSelectionTree(
        *m_texts, [this](domain::StructureType type, QString id) { m_review->toggle(type, id); });
    m_tree->setObjectName(QStringLiteral("FloorStructure"));
    column->addWidget(m_tree, 1);
    column->addSpacing(int(Insets::lg()));

    auto *footer = new QHBoxLayout;
    m_cancel = new QvOutlineButton(m_texts->simple_text_constant_cancel(), [this] { m_leave(); });
    m_cancel->setObjectName(QStringLiteral("StructureOverviewCancelDxfButton"));
    const QString importText = m_review->state().target ? m_texts->simple_text_constant_update()
                                                        : m_texts->simple_text_constant_import();
    m_importAction = [this] {
        core::detach(m_upload->upload(m_review->state().getBuildingToUpload()),
                     QStringLiteral("uploading the imported structure"));
    };
    m_import = new QvTonalButton(importText, m_importAction);
    m_import->setObjectName(QStringLiteral("StructureOverviewImportDxfButton"));
    footer->addWidget(m_cancel);
    footer->addStretch();
    footer->addWidget(m_import);
    column->addSpacing(int(Insets::med()));
    column->addLayout(footer);
    column->addSpacing(int(Insets::med()));

    m_reviewStates = m_review->stream().listen(
        [this](const application::BuildingStructureCustomizationState &) { render(); });
    m_uploadStates = m_upload->stream().listen([this](const BuildingStructureUploadState &state) {
        render();
        if (state == BuildingStructureUploadState::success) {
            m_leave();
        }
    });
    render();
}

StructureImportPage::~StructureImportPage()
{
    m_reviewStates.cancel();
    m_uploadStates.cancel();
    closeLater(m_review, QStringLiteral("closing the import review"));
    closeLater(m_upload, QStringLiteral("closing the import upload"));
}

void StructureImportPage::render()
{
    const auto &review = m_review->state();
    int lights = 0;
    int sensors = 0;
    for (const domain::Room &room : review.getSelectedRooms()) {
        for (const domain::DevicePosition &position : room.devicePositions()) {
            lights += position.info().type() == domain::DeviceType::light ? 1 : 0;
            sensors += position.info().type() == domain::DeviceType::basicSensor ? 1 : 0;
        }
    }
    m_lights->setText(m_texts->simple_text_constant_lights(lights) + QStringLiteral(": ")
                      + QString::number(lights));
    m_sensors->setText(m_texts->simple_text_constant_sensors_plural(sensors) + QStringLiteral(": ")
                       + QString::number(sensors));
    m_tree->setEntries(review.entryStates());
    const bool uploading = m_upload->state() == BuildingStructureUploadState::loading;
    // Without a ticked room the import button has nothing to do; while the
    // upload runs both buttons are dimmed and ignore input.
    m_import->setOnPressed(review.anyRoomSelected() ? m_importAction : QvButton::Action());
    m_cancel->setLoading(uploading);
    m_import->setLoading(uploading);
}

} // namespace orbilume::presentation
