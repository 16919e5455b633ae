/*
 * Builds one page that shows the widgets of the UI kit side by side in several states, with sample
 * data and callbacks that do nothing. The KitGallery constructor chooses the phone or the wide
 * arrangement from the window size and calls one builder per card. A builder creates a
 * GalleryCard, fills its body row by row and returns it without a parent, which it gains when the
 * grid takes it in. Both classes paint their background from the current theme and repaint when
 * the theme changes.
 */
#include "presentation/support/kit_gallery.h"

#include "domain/light_management/light_function.h"
#include "domain/scenes/light_scene.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/floor_plan_toggle_button.h"
#include "presentation/kit/mandatory_update_wrapper.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_autoplay_buttons.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/kit/qv_group_tile.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/qv_mac_filter_input_field.h"
#include "presentation/kit/qv_number_input_field.h"
#include "presentation/kit/qv_radio_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_select_all_button.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_stacked_tile.h"
#include "presentation/kit/qv_status_action_button.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/qv_text_input_form_field.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation::test {

namespace {

// The Minimum policy makes the natural width the smallest one allowed, so a caption is not
// squeezed when its row gets tight.
QvLabel *caption(const QString &text)
{
    auto *label = new QvLabel(text, qvTheme().texts.tileDetailSecondary);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    return label;
}

// Given to controls that should look usable. A control with an empty action is the separate "no
// action" sample, so this must not be replaced by an empty one.
void noop() {}

} // namespace

// The body layout starts without an owner and is adopted when it is added to the outer layout.
// Builders put their rows into it through body(), which keeps them between the title and the
// closing stretch.
GalleryCard::GalleryCard(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_body(new QVBoxLayout)
{
    auto *outer = new QVBoxLayout(this);
    const int pad = Insets::px(Insets::lg());
    outer->setContentsMargins(pad, Insets::px(Insets::med()), pad, pad);
    outer->setSpacing(Insets::px(Insets::sm()));
    outer->addWidget(new QvLabel(title, qvTheme().texts.sectionHeader));
    outer->addLayout(m_body);
    // Cards in one grid row share its height. The stretch takes up what a shorter card has left
    // over, so its content stays at the top.
    outer->addStretch();
    m_body->setSpacing(Insets::px(Insets::sm()));
    // The decoration is looked up from the theme at paint time, so a repaint is all that a theme
    // change needs here. The empty qOverload picks the update() without arguments among its
    // overloads.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void GalleryCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Paints the full rectangle and not just the exposed part, because the decoration is laid out
    // relative to the whole card.
    BoxDecorations::stackedTile(qvTheme()).paint(painter, rect());
}

// m_phone is settled in the initialiser list because the icon and object builders called below
// read it.
KitGallery::KitGallery(const l10n::AppLocalizations &texts, QSize window, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_phone(QvResponsive::isPhone(window))
{
    setObjectName(QStringLiteral("KitGallery"));
    auto *page = new QVBoxLayout(this);
    // The page padding is widened at the top only: the second value of QMargins is the top one.
    page->setContentsMargins(QvResponsive::pageContainerPadding(window)
                             + QMargins(0, Insets::px(Insets::xl()), 0, 0));
    page->setSpacing(Insets::px(Insets::lg()));

    auto *header = new QHBoxLayout;
    header->setSpacing(Insets::px(Insets::med()));
    header->addWidget(new QvAppIcon(AppIcons::orbilumeLogo, 32));
    header->addWidget(new QvLabel(QStringLiteral("Orbilume"), qvTheme().texts.appBarTitleLarge));
    header->addStretch();
    header->addWidget(caption(QStringLiteral("UI kit · Inter · Lucide")));
    page->addLayout(header);

    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));

    auto *grid = new QGridLayout;
    grid->setSpacing(Insets::px(Insets::lg()));
    if (m_phone) {
        // Phone-sized windows stack the cards in one column.
        const QList<QWidget *> cards = {buttonsCard(),  selectionCard(), fieldsCard(),
                                        progressCard(), iconsCard(),     objectsCard()};
        // The list order is the order from top to bottom, with the index as the row.
        for (int i = 0; i < cards.size(); ++i) {
            grid->addWidget(cards[i], i, 0);
        }
        page->addLayout(grid, 1);
        // The builders create new widgets on each call, so going on from here would add a second
        // set of cards to the same grid.
        return;
    }
    grid->addWidget(buttonsCard(), 0, 0);
    grid->addWidget(selectionCard(), 0, 1);
    grid->addWidget(fieldsCard(), 0, 2);
    grid->addWidget(progressCard(), 1, 0);
    // The last two numbers are row and column span: the icons take the two right columns, and the
    // objects below them all three.
    grid->addWidget(iconsCard(), 1, 1, 1, 2);
    grid->addWidget(objectsCard(), 2, 0, 1, 3);
    // Width is shared 5 : 3 : 3 as far as the minimum widths of the cards allow. Of 1100 pixels
    // the buttons would get 500 and the other two columns 300 each, before spacing.
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    page->addLayout(grid, 1);
}

void KitGallery::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Fills the ground behind and between the cards, which paint only their own area.
    painter.fillRect(rect(), qvTheme().scaffoldBackgroundColor);
}

QWidget *KitGallery::buttonsCard()
{
    auto *card = new GalleryCard(QStringLiteral("Buttons"));
    auto *table = new QGridLayout;
    table->setHorizontalSpacing(Insets::px(Insets::sm()));
    table->setVerticalSpacing(Insets::px(Insets::sm()));
    const QStringList columns = {QStringLiteral("Normal"), QStringLiteral("Active"),
                                 QStringLiteral("No action"), QStringLiteral("Loading")};
    for (int c = 0; c < columns.size(); ++c) {
        // Column 0 belongs to the row names, so the headings start one further right: "Normal",
        // with c = 0, goes to column 1.
        table->addWidget(caption(columns[c]), 0, c + 1, Qt::AlignHCenter);
    }
    const QString save = m_texts.simple_text_constant_save();
    // Fills one row with the same button in four states. The arguments after the text are action,
    // loading and active, and the four calls must stay in the order of the column headings. The
    // maker is a generic parameter because the three lambdas return different button types.
    const auto addRow = [&](int row, const QString &name, auto make) {
        table->addWidget(caption(name), row, 0);
        table->addWidget(make(save, &noop, false, false), row, 1);
        table->addWidget(make(save, &noop, false, true), row, 2);
        table->addWidget(make(save, nullptr, false, false), row, 3);
        table->addWidget(make(save, &noop, true, false), row, 4);
    };
    // The action comes in as a plain function pointer so that one signature takes both &noop and
    // nullptr. The null of the "No action" column is turned into an empty Action explicitly.
    addRow(1, QStringLiteral("Filled"), [](const QString &t, void (*a)(), bool l, bool active) {
        return new QvFilledButton(t, a ? QvButton::Action(a) : QvButton::Action(), l, active);
    });
    addRow(2, QStringLiteral("Tonal"), [](const QString &t, void (*a)(), bool l, bool active) {
        return new QvTonalButton(t, a ? QvButton::Action(a) : QvButton::Action(), l, active);
    });
    addRow(3, QStringLiteral("Outline"), [](const QString &t, void (*a)(), bool l, bool active) {
        return new QvOutlineButton(t, a ? QvButton::Action(a) : QvButton::Action(), l, active);
    });
    card->body()->addLayout(table);

    auto *icons = new QHBoxLayout;
    icons->setSpacing(Insets::px(Insets::xs()));
    icons->addWidget(new QvIconButton(AppIcons::pencilWrite, &noop, 24));
    icons->addWidget(new QvIconButton(AppIcons::deleteBin, &noop, 24));
    icons->addWidget(new QvIconButton(AppIcons::threeDotsMenu, &noop, 24, std::nullopt, true));
    // Has an empty action and the muted colour, in contrast to the three usable icon buttons
    // before it.
    icons->addWidget(new QvIconButton(AppIcons::refresh, {}, 24, qvTheme().colors.muted));
    icons->addWidget(
        new QvTextIconButton(m_texts.simple_text_constant_add(), AppIcons::addCircle, &noop));
    // No action is passed here, unlike for the add button before it.
    icons->addWidget(new QvTextIconButton(m_texts.simple_text_constant_filter(), AppIcons::filter));
    icons->addStretch();
    card->body()->addLayout(icons);

    auto *more = new QHBoxLayout;
    more->setSpacing(Insets::px(Insets::med()));
    more->addWidget(new QvSelectAllButton(
        m_texts.simple_text_constant_select_all(), true, [](bool) {}, &noop,
        QStringLiteral("GallerySelectAll")));
    more->addWidget(new QvSelectAllButton(
        m_texts.simple_text_constant_select_all(), false, [](bool) {}, &noop));
    more->addWidget(new QvStatusActionButton(m_texts, &noop));
    more->addStretch();
    more->addWidget(new QvFloatingActionButton(&noop));
    card->body()->addLayout(more);

    auto *autoplay = new QHBoxLayout;
    auto *start = new QvAutoplayButtons(false, {});
    start->setFixedSize(100, 64);
    // Four callbacks are supplied for the running state, and it gets 260 pixels of width where the
    // start state gets 100. These sizes are plain pixels that do not go through Insets::px.
    auto *running = new QvAutoplayButtons(true, {&noop, &noop, &noop, &noop});
    running->setFixedSize(260, 64);
    autoplay->addWidget(caption(QStringLiteral("Autoplay")));
    autoplay->addWidget(start);
    autoplay->addWidget(running);
    autoplay->addStretch();
    card->body()->addLayout(autoplay);

    // The wrapper takes a widget and not a layout, so the row is given a widget of its own. Its
    // margins are cleared to keep the button in line with the rows above.
    auto *premium = new QWidget;
    auto *premiumRow = new QHBoxLayout(premium);
    premiumRow->setContentsMargins(0, 0, 0, 0);
    premiumRow->addWidget(new QvOutlineButton(QStringLiteral("Premium feature"), &noop));
    premiumRow->addStretch();
    // The two versions are of the same edition and differ only in the last step, 1.15.2 against
    // 1.15.1, which gives the wrapper a difference to react to.
    card->body()->addWidget(new MandatoryUpdateWrapper(
        premium, domain::FirmwareVersion(domain::FirmwareEdition::premium, 1, 15, 2, 0, 0, {}),
        domain::FirmwareVersion(domain::FirmwareEdition::premium, 1, 15, 1, 0, 0, {}), m_texts,
        Qt::AlignVCenter | Qt::AlignRight));
    return card;
}

QWidget *KitGallery::selectionCard()
{
    auto *card = new GalleryCard(QStringLiteral("Selection"));
    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(Insets::px(Insets::med()));
    boxes->addWidget(new QvCheckBoxView(CheckBoxState::unchecked));
    boxes->addWidget(new QvCheckBoxView(CheckBoxState::mixed));
    boxes->addWidget(new QvCheckBoxView(CheckBoxState::checked));
    boxes->addWidget(new QvCheckBoxView(CheckBoxState::unchecked, CheckBoxShape::circle));
    boxes->addWidget(new QvCheckBoxView(CheckBoxState::checked, CheckBoxShape::circle));
    boxes->addWidget(new QvCheckBoxView(CheckBoxState::mixed, CheckBoxShape::circle));
    boxes->addStretch();
    card->body()->addLayout(boxes);

    auto *radios = new QHBoxLayout;
    radios->setSpacing(0);
    // The first number is the button's own value and the second the one currently chosen. The pair
    // 1, 1 matches and 2, 1 does not, so the first button is shown as selected.
    radios->addWidget(new QvRadioButton<int>(1, 1, QStringLiteral("Perceived"), [](int) {}));
    radios->addWidget(new QvRadioButton<int>(2, 1, QStringLiteral("DALI value"), [](int) {}));
    radios->addStretch();
    card->body()->addLayout(radios);

    auto *switches = new QHBoxLayout;
    switches->addWidget(new QvToggleSwitch(true, [](bool) {}));
    switches->addWidget(new QvToggleSwitch(false, [](bool) {}));
    // The additional true asks for the loading look, the third state named in the caption that
    // follows.
    switches->addWidget(new QvToggleSwitch(
        true, [](bool) {}, true));
    switches->addWidget(caption(QStringLiteral("on · off · loading")));
    switches->addStretch();
    card->body()->addLayout(switches);

    auto *segments = new QHBoxLayout;
    segments->addWidget(new FloorPlanToggleButton(m_texts, true, [](bool) {}));
    segments->addStretch();
    card->body()->addLayout(segments);

    // The leading number picks the current entry by its key, so this one shows "Light output". The
    // bordered one below starts with 2 and shows "Wi-Fi client". A key that is missing from the
    // entries would select none of them.
    card->body()->addWidget(new QvDropdownButton<int>(
        1, {{1, QStringLiteral("Light output")}, {2, QStringLiteral("DALI value")}}, [](int) {}));
    card->body()->addWidget(new QvBorderedDropdownButton<int>(
        2, {{1, QStringLiteral("Ethernet")}, {2, QStringLiteral("Wi-Fi client")}}, [](int) {},
        QStringLiteral("Network mode")));
    // A list with a single entry leaves nothing to choose, which is a case of its own for the look
    // of the field.
    card->body()->addWidget(new QvBorderedDropdownButton<int>(
        1, {{1, QStringLiteral("Premium")}}, [](int) {}, QStringLiteral("Edition (one entry)")));
    return card;
}

QWidget *KitGallery::fieldsCard()
{
    auto *card = new GalleryCard(QStringLiteral("Fields"));
    QvTextFieldOptions plain;
    plain.hintText = m_texts.simple_text_constant_name();
    card->body()->addWidget(new QvTextInputField(plain));

    // A separate options object, so that the error text does not spill over to the other fields.
    QvTextFieldOptions withError;
    withError.hintText = QStringLiteral("IP");
    // The error is set by hand and not found by a check. The address entered below has three parts
    // instead of four, so that message and content fit together.
    withError.errorText = m_texts.manual_connection_modal_error_ip_invalid();
    auto *address = new QvTextInputField(withError);
    address->setText(QStringLiteral("192.168.1"));
    card->body()->addWidget(address);

    QvTextFieldOptions password;
    password.hintText = m_texts.simple_text_constant_password();
    auto *secret = new QvPasswordInputField(password);
    secret->setText(QStringLiteral("orbilume-admin"));
    card->body()->addWidget(secret);

    QvTextInputFormField::Options form;
    form.label = m_texts.simple_text_constant_name();
    auto *named = new QvTextInputFormField(form);
    named->setText(QStringLiteral("Conference room"));
    card->body()->addWidget(named);

    // The same field twice, first with an empty value and then with one chosen.
    card->body()->addWidget(
        new QvSelectionFormField(QStringLiteral("Scene"), QString(), &noop, AppIcons::arrowRight2));
    card->body()->addWidget(new QvSelectionFormField(
        QStringLiteral("Scene"), QStringLiteral("Presentation"), &noop, AppIcons::arrowRight2));

    auto *row = new QHBoxLayout;
    QvNumberFieldOptions numberOptions;
    // Keeps this field from taking the focus and showing its focused look among the resting
    // samples.
    numberOptions.autofocus = false;
    auto *number = QvNumberInputField::withInteger(QStringLiteral("%"), {}, 0, 100, numberOptions);
    number->setText(QStringLiteral("80"));
    // The fixed width leaves the rest of the row to the MAC filter, which is added with a stretch
    // of 1.
    number->setFixedWidth(72);
    row->addWidget(number);
    row->addWidget(new QvMacFilterInputField(QStringLiteral("MAC"), {}, {}), 1);
    card->body()->addLayout(row);
    return card;
}

QWidget *KitGallery::progressCard()
{
    auto *card = new GalleryCard(QStringLiteral("Progress and text"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QvLoadingIndicator);
    auto *bars = new QVBoxLayout;
    bars->addWidget(caption(QStringLiteral("Progress 50 %")));
    bars->addWidget(new QvLinearProgressIndicator(0.5));
    bars->addWidget(caption(QStringLiteral("Progress 80 %")));
    bars->addWidget(new QvLinearProgressIndicator(0.8));
    // The stretch lets the bars fill the width that the loading indicator leaves free.
    row->addLayout(bars, 1);
    card->body()->addLayout(row);

    auto *shimmerRow = new QHBoxLayout;
    shimmerRow->addWidget(caption(QStringLiteral("Shimmer")));
    shimmerRow->addWidget(
        new QvShimmer(new QvOutlineButton(m_texts.simple_text_constant_loading(), &noop), true));
    shimmerRow->addStretch();
    card->body()->addLayout(shimmerRow);

    auto *twoLines =
        new QvLabel(QStringLiteral("A long description that wraps onto at most two lines and ends "
                                   "in an ellipsis when the space runs out, as list tiles do."),
                    qvTheme().texts.body);
    // The sample sentence is long on purpose, so that in a narrow card the limit has something to
    // cut.
    twoLines->setMaxLines(2);
    card->body()->addWidget(twoLines);
    auto *fit =
        new QvLabel(QStringLiteral("Scaled down to fit its box"), qvTheme().texts.sliderValueText);
    fit->setScaleDown(true);
    // Scaling down only shows when the text is wider than its box. Without a fixed width the
    // layout could grant the label its natural width and the text would stay at full size.
    fit->setFixedWidth(220);
    card->body()->addWidget(fit);
    return card;
}

QWidget *KitGallery::iconsCard()
{
    auto *card = new GalleryCard(QStringLiteral("Icons"));
    auto *grid = new QGridLayout;
    grid->setSpacing(Insets::px(Insets::sm()));
    // Phones get fewer columns because the card has to fit a narrow window there.
    const int columns = m_phone ? 12 : 19;
    int index = 0;
    // Runs over the complete list of icons, so a new one turns up here without a change to the
    // gallery.
    for (const AppIcons icon : allAppIcons()) {
        auto *view = new QvAppIcon(icon, 22);
        // The grid has no captions, so the tooltip is how an icon is told by name.
        view->setToolTip(name(icon));
        // Fills the grid row by row: with 19 columns the icon at index 20 lands in row 1, column
        // 1, and with 12 columns in row 1, column 8.
        grid->addWidget(view, index / columns, index % columns, Qt::AlignCenter);
        ++index;
    }
    card->body()->addLayout(grid);
    return card;
}

// One sample group feeds the group tiles, the scene and the output tile, so their looks can be
// compared on the same data. The rows build on each other: the scene refers to the group's id, and
// the later device tiles use the lights gathered by the loop.
QWidget *KitGallery::objectsCard()
{
    auto *card = new GalleryCard(QStringLiteral("Group, device and stacked tiles and menus"));
    auto *row = new QHBoxLayout;
    row->setSpacing(Insets::px(Insets::lg()));
    using domain::DeviceFeature;
    using domain::LightFunctionState;
    using domain::LightFunctionType;
    domain::Group::LightFunctionStates functions;
    // One function is active and the other merely configured, so that both states appear on the
    // tile.
    functions.set(LightFunctionType::automaticLightControl, LightFunctionState::active);
    functions.set(LightFunctionType::motionSensorControl, LightFunctionState::configured);
    const domain::Group group(domain::Group::Fields{
        .id = QStringLiteral("group-1"),
        .name = domain::GroupName::withoutValidation(QStringLiteral("Open-plan office")),
        .lightIds = {QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3")},
        .numberOfPhysicalSensors = 1,
        .numberOfPhysicalSwitches = 2,
        .supportedFeatures = {DeviceFeature::onoff, DeviceFeature::dimmable, DeviceFeature::wwcw,
                              DeviceFeature::lightSensing, DeviceFeature::motionSensing},
        .lightParameter = {domain::OnState{true}, domain::Brightness(200),
                           domain::ColorTemperature{4000, 2700, 6500}},
        .lightFunctionStates = functions,
    });
    // Sets width and height, despite the name, and hands the tile back so that the call can sit
    // inside addWidget. The width is that of two minimum columns, and only the height differs
    // between callers.
    const auto fixedHeight = [](QWidget *tile, qreal height) {
        tile->setFixedSize(Insets::px(2 * QvResponsive::minColumnWidth()), Insets::px(height));
        return tile;
    };
    row->addWidget(fixedHeight(
        new QvGroupTile(group, QvGroupTileLoadingState::loaded, m_texts, true, &noop, [](bool) {}),
        QvResponsive::groupTileHeight()));
    // Partly loaded and without callbacks, next to the fully loaded tile that has them.
    row->addWidget(
        fixedHeight(new QvGroupTile(group, QvGroupTileLoadingState::partialLoaded, m_texts),
                    QvResponsive::groupTileHeight()));
    auto *stacked = new QvStackedTile(
        new QvLabel(QStringLiteral("Scene group"), qvTheme().texts.sceneContentText));
    stacked->setFixedSize(Insets::px(QvResponsive::minColumnWidth()),
                          Insets::px(QvResponsive::sceneTileHeight()));
    row->addWidget(stacked, 0, Qt::AlignTop);
    card->body()->addLayout(row);

    // The group as a scene sets it, and the device tiles of every kind.
    auto *sceneRow = new QHBoxLayout;
    sceneRow->setSpacing(Insets::px(Insets::lg()));
    domain::LightScene::Scenarios scenarios;
    // The key has to be the id of the group above, or the scene would not name the group that the
    // tile shows. The values differ from the group's own, 128 against 200 and 3000 against 4000,
    // so it is plain which of them a tile displays.
    scenarios.set(group.id(), {std::make_shared<domain::FixedBrightness>(domain::Brightness(128)),
                               std::make_shared<domain::OnOffFunction>(true),
                               std::make_shared<domain::FixedColorTemperature>(3000, 0, 0)});
    const domain::LightScene scene(QStringLiteral("icon"), QStringLiteral("scene-1"),
                                   domain::Name::withoutValidation(QStringLiteral("Evening")),
                                   scenarios);
    sceneRow->addWidget(
        fixedHeight(QvGroupTile::withSceneSettings(group, QvGroupTileLoadingState::loaded, m_texts,
                                                   &noop, scene),
                    QvResponsive::groupTileHeight()));
    auto *devices = new QGridLayout;
    devices->setSpacing(Insets::px(Insets::sm()));
    // One tile of each kind, built from a device as the pages build them.
    const auto light = [](const QString &id, domain::LightType type) {
        return domain::AnyLogicalDevice(
            domain::Light(id, domain::Name::withoutValidation(id), type));
    };
    // Grows by one light per pass of the loop below. Inserting comes before the tile is built, so
    // the set passed to a tile contains the light its device refers to.
    core::OrderedSet<domain::AnyLogicalDevice> lights;
    // Runs on through both loops and the empty tile: the lights take columns 0 to 3, sensor and
    // switch 4 and 5, and the tile without a device 6.
    int column = 0;
    for (const domain::LightType type :
         {domain::LightType::onOffLight, domain::LightType::dimmableLight,
          domain::LightType::tunableWhiteLight, domain::LightType::emergencyLight}) {
        // The id links the two halves of a light. For column 1 the logical light is "l1", and the
        // physical device "pl1" lists it among its logical devices.
        const QString id = QStringLiteral("l%1").arg(column);
        lights.insert(light(id, type));
        const domain::AnyPhysicalDevice device =
            domain::PhysicalDevice({.id = QStringLiteral("p") + id,
                                    .type = domain::DeviceType::light,
                                    .logicalDeviceIds = {id}});
        devices->addWidget(
            new QvDeviceTile(device, {.logicalLights = lights, .onTapped = &noop}, m_texts), 0,
            column++);
    }
    for (const domain::DeviceType type :
         {domain::DeviceType::basicSensor, domain::DeviceType::basicSwitch}) {
        // No logical devices are given, as the kind of tile follows from the type alone. The
        // counter stands at 4 by now, which makes the ids "p4" and "p5".
        const domain::AnyPhysicalDevice device =
            domain::PhysicalDevice({.id = QStringLiteral("p%1").arg(column), .type = type});
        devices->addWidget(new QvDeviceTile(device, {.onTapped = &noop}, m_texts), 0, column++);
    }
    // The tile also accepts having no device, and this is how it looks then.
    devices->addWidget(new QvDeviceTile(std::nullopt, {.onTapped = &noop}, m_texts), 0, column++);
    const domain::AnyPhysicalDevice faulty = domain::PhysicalDevice({
        .id = QStringLiteral("pd-1"),
        .type = domain::DeviceType::basicSensor,
        .status = domain::DeviceStatus::lampFailure,
    });
    // The error badge has to be asked for; the faulty device is combined here with the option that
    // shows its state.
    devices->addWidget(new QvDeviceTile(faulty, {.showErrorBadge = true}, m_texts), 1, 0);
    // Refers to "l1", the dimmable light inserted by the loop, so it repeats the second tile of
    // the row above in its selected state.
    devices->addWidget(
        new QvDeviceTile(domain::PhysicalDevice({.id = QStringLiteral("pl1"),
                                                 .type = domain::DeviceType::light,
                                                 .logicalDeviceIds = {QStringLiteral("l1")}}),
                         {.logicalLights = lights, .isSelected = true, .onTapped = &noop}, m_texts),
        1, 1);
    devices->addWidget(
        new QvDeviceTile(domain::PhysicalDevice(
                             {.id = QStringLiteral("ps"), .type = domain::DeviceType::basicSwitch}),
                         {.loading = true}, m_texts),
        1, 2);
    // Row 2 holds no tiles and takes the spare height, which keeps the two rows above it together
    // at the top.
    devices->setRowStretch(2, 1);
    sceneRow->addLayout(devices);
    sceneRow->addStretch(1);
    card->body()->addLayout(sceneRow);

    auto *menuRow = new QHBoxLayout;
    auto *menuColumn = new QVBoxLayout;
    menuColumn->addWidget(new QvSideSheetHeader(QStringLiteral("Side sheet title")));
    // The menu is placed in the page like any other widget, with two titled sections and a footer
    // text. The disabled entry has an action like its neighbours, so its look comes from the
    // enabled flag alone.
    auto *menu = QvContextMenu::withMenuList(
        {
            {.title = QStringLiteral("Tools"),
             .entries = {{.key = QStringLiteral("GalleryReload"),
                          .label = m_texts.simple_text_constant_reload(),
                          .icon = AppIcons::refresh,
                          .onTap = &noop},
                         {.key = QStringLiteral("GalleryDisabled"),
                          .label = QStringLiteral("Disabled entry"),
                          .icon = AppIcons::pencilWrite,
                          .onTap = &noop,
                          .enabled = false}}},
            {.title = QStringLiteral("Settings"),
             .entries = {{.key = QStringLiteral("GalleryNetwork"),
                          .label = m_texts.simple_text_constant_network_settings(),
                          .icon = AppIcons::networkSettings,
                          .onTap = &noop}}},
        },
        QStringLiteral("Version: 1.0.0 - Build: 1"));
    // In a popup the surroundings would settle the size; within this layout it is fixed to keep
    // the menu compact.
    menu->setFixedSize(Insets::px(320), Insets::px(300));
    menuColumn->addWidget(menu);
    menuRow->addLayout(menuColumn);
    auto *assignColumn = new QVBoxLayout;
    assignColumn->addWidget(
        new QvAssignEntitiesHeader(AssignedEntitiesType::groups, &noop, true, m_texts, m_phone));
    auto *assignRow = new QHBoxLayout;
    // The counterpart of fixedHeight for the assignment tiles, with the same width and a set
    // height of 96.
    const auto sized = [](QWidget *tile) {
        tile->setFixedSize(Insets::px(2 * QvResponsive::minColumnWidth()), Insets::px(96));
        return tile;
    };
    assignRow->addWidget(
        sized(new QvSelectOutputTile(&group, nullptr, &noop, false, true, m_texts)));
    assignRow->addWidget(
        sized(new QvAssignTile(QStringLiteral("Evening"), AssignTileType::thresholdScene, 4,
                               qvTheme().unselectedWidgetColor, false)));
    assignColumn->addLayout(assignRow);
    // The menu column is taller, so the stretch keeps the header and its tiles at the top.
    assignColumn->addStretch(1);
    menuRow->addLayout(assignColumn, 1);
    card->body()->addLayout(menuRow);
    return card;
}

} // namespace orbilume::presentation::test
