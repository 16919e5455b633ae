/*
 * Draws the portal section of the context menu and rebuilds it for each new connection state and
 * each theme change. `render` throws the old content away and lays out the header, the extra
 * entries, the user or a teaser, an error text and the login or logout button. The monitoring
 * entry is the exception: it is made once and moved between the builds, so its subscriptions and
 * an open progress survive. Showing the section starts a sign-in check, and a state that follows
 * from it comes back through the same stream.
 */
#include "qv_one_context_menu_section.h"

#include "monitoring_cloud_entry.h"

#include "application/cloud_portal/qv_one_connection_cubit.h"
#include "application/utils/qv_opacity.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

using Kind = application::QvOneConnectionState::Kind;

// An effect serves one widget only, so each dimmed widget gets its own; the widget owns it and
// deletes it.
void dim(QWidget *widget)
{
    auto *opacity = new QGraphicsOpacityEffect(widget);
    opacity->setOpacity(application::opacityValue(application::QvOpacity::inactive));
    widget->setGraphicsEffect(opacity);
}

/// The dark circle with the user's initials; a tap opens the portal.
class Avatar : public QWidget
{
public:
    Avatar(QString initials, int diameter, std::function<void()> onTap)
        : m_initials(std::move(initials))
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("QvOneAvatar"));
        setFixedSize(diameter, diameter);
        // Without an action the avatar keeps the normal cursor and ignores clicks.
        if (m_onTap) {
            setCursor(Qt::PointingHandCursor);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(qvTheme().colors.avatarFill);
        painter.drawEllipse(rect());
        // The circle is filled by the brush without an outline; text is drawn with the pen, which
        // therefore has to be set again here.
        painter.setPen(Qt::white);
        painter.setFont(QvTextStyles::semiBold20().font());
        painter.drawText(rect(), Qt::AlignCenter, m_initials);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // Checking the position lets the user cancel a tap by dragging away.
        if (m_onTap && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    QString m_initials;
    std::function<void()> m_onTap;
};

} // namespace

QvOneContextMenuSection::QvOneContextMenuSection(
    std::shared_ptr<application::QvOneConnectionCubit> cubit, Actions actions,
    const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_actions(std::move(actions))
    , m_texts(texts)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("QvOneContextMenuSection"));
    const int inset = Insets::px(Insets::lg());
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(0);
    // The entry exists only when the caller passes a monitoring cubit. It is made before the first
    // `render`, which decides whether to place it, and stays hidden until then.
    if (m_actions.monitoring) {
        m_monitoring = new MonitoringCloudEntry(m_actions.monitoring, m_actions.page,
                                                m_actions.closeMenu, m_texts, this);
        m_monitoring->hide();
    }
    render(m_cubit->state());
    m_states = follow(this, m_cubit->stream(), &QvOneContextMenuSection::render);
    // The labels get their colours when they are built, so a new theme needs a new build. With
    // `this` as context, the connection ends with the section.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            [this] { render(m_cubit->state()); });
}

// Takes the first letter of each name in upper case: "anna" and "berg" give "AB", and a last name
// alone gives "B". Without details, or with both names empty, the result is two spaces.
QString QvOneContextMenuSection::initialsOf(const std::optional<domain::QvOneUserDetails> &details)
{
    if (!details || (details->firstName.isEmpty() && details->lastName.isEmpty())) {
        return QStringLiteral("  ");
    }
    return (details->firstName.left(1) + details->lastName.left(1)).toUpper();
}

void QvOneContextMenuSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Asked again on every show event, not once per section; the check runs detached and does not
    // delay the showing.
    core::detach(m_cubit->checkLoginStatus(), QStringLiteral("portal sign-in check"));
}

void QvOneContextMenuSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    BoxDecorations::qvInfoTile(qvTheme()).paint(painter, rect());
}

void QvOneContextMenuSection::render(const application::QvOneConnectionState &state)
{
    // The entry may sit inside the old content, and deleting a widget deletes its children. Moving
    // it back to the section first keeps `m_monitoring` valid; it stays hidden unless it is placed
    // again below.
    if (m_monitoring) {
        m_monitoring->hide();
        m_monitoring->setParent(this);
    }
    // Null on the first call. Deleting the content also removes it from `m_column`, so the new
    // content takes its place.
    delete m_content;
    m_content = new QWidget(this);
    m_column->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QvThemeData &theme = qvTheme();
    const bool signedIn = state.kind == Kind::loggedIn;

    auto *header = new QHBoxLayout;
    header->addWidget(
        new QvLabel(m_texts.simple_text_constant_quenta(),
                    QvTextStyles::semiBold20().withColor(theme.colors.strongForeground)));
    header->addWidget(
        new QvLabel(m_texts.simple_text_constant_one(),
                    QvTextStyles::regular20().withColor(theme.colors.strongForeground)));
    header->addStretch(1);
    if (signedIn) {
        auto *badge =
            new QvLabel(state.isOnline ? m_texts.simple_text_constant_connected().toUpper()
                                       : m_texts.simple_text_constant_offline(),
                        QvTextStyles::semiBold12().withColor(
                            state.isOnline ? theme.colors.success : theme.colorScheme.error));
        badge->setObjectName(QStringLiteral("QvOneConnectionBadge"));
        header->addWidget(badge);
    }
    column->addLayout(header);
    column->addItem(VSpace::xl());

    // These entries need a signed-in user and a gateway that is online. The check for at least one
    // entry belongs to the spacer at the end: without it, an empty block would double the gap
    // below the header.
    if (signedIn && state.isOnline && (m_monitoring || m_actions.downloadFirmware)) {
        if (m_monitoring) {
            column->addWidget(m_monitoring);
            m_monitoring->show();
        }
        if (m_actions.downloadFirmware) {
            column->addWidget(new QvContextMenuEntry({
                .key = QStringLiteral("FirmwareDownloadMenuItem"),
                .label = m_texts.connection_page_ctx_menu_firmware_download_menu_item(),
                .icon = AppIcons::download,
                .onTap = m_actions.downloadFirmware,
            }));
        }
        column->addItem(VSpace::xl());
    }

    if (signedIn) {
        auto *user = new QHBoxLayout;
        // The details can still be missing after the sign-in. The row then shows loading texts, is
        // dimmed, and its avatar has no action.
        const auto &details = state.userDetails;
        auto cubit = m_cubit;
        auto openUrl = m_actions.openUrl;
        // Smaller and closer to the name on phone-sized windows.
        const bool phone = QvResponsive::isPhone(QvResponsive::hostWindowSize(this));
        // The portal address is fetched at the tap, not now, so it is the one valid at that
        // moment. The handler holds copies of the cubit and the callback and does not refer to the
        // section.
        auto *avatar = new Avatar(initialsOf(details), Insets::px(phone ? 44 : 70),
                                  details && openUrl ? std::function<void()>(
                                      [cubit, openUrl] { openUrl(cubit->getPortalUri()); })
                                                     : nullptr);
        user->addWidget(avatar);
        user->addItem(HSpace::make(phone ? 8 : 16));
        auto *lines = new QVBoxLayout;
        const QString name = details ? details->lastName + QStringLiteral(", ") + details->firstName
                                     : m_texts.simple_text_constant_loading();
        const QString email = details ? details->email : m_texts.simple_text_constant_loading();
        auto *nameLabel =
            new QvLabel(name, QvTextStyles::semiBold16().withColor(theme.colors.strongForeground));
        nameLabel->setObjectName(QStringLiteral("QvOneUserName"));
        auto *emailLabel =
            new QvLabel(email, QvTextStyles::regular16().withColor(theme.colors.strongForeground));
        emailLabel->setObjectName(QStringLiteral("QvOneUserEmail"));
        // The stretches above and below keep the two lines centred beside the taller avatar.
        lines->addStretch(1);
        lines->addWidget(nameLabel);
        lines->addItem(VSpace::sm());
        lines->addWidget(emailLabel);
        lines->addStretch(1);
        user->addLayout(lines, 1);
        if (!details) {
            dim(avatar);
            dim(nameLabel);
            dim(emailLabel);
        }
        column->addLayout(user);
    } else {
        // Stands in for the user row in every state but `loggedIn`, so also while a login or
        // logout is running.
        auto *teaser = new QvLabel(m_texts.quenta_one_teaser_text(), theme.texts.body);
        teaser->setObjectName(QStringLiteral("QvOneTeaser"));
        column->addWidget(teaser);
    }
    column->addItem(VSpace::xl());

    // Neither state counts as signed in, so this text comes between the teaser and the login
    // button.
    if (state.kind == Kind::reLoginNecessary || state.kind == Kind::error) {
        auto *error = new QvLabel(state.kind == Kind::error
                                      ? m_texts.connection_page_ctx_menu_qv_one_error()
                                      : m_texts.connection_page_ctx_menu_qv_one_relogin_necessary(),
                                  theme.texts.body.withColor(theme.colorScheme.error));
        error->setObjectName(QStringLiteral("QvOneErrorText"));
        column->addWidget(error);
        column->addItem(VSpace::xl());
    }

    // While the logout runs, its button stays in place but carries no action, so the logout cannot
    // be started twice from here.
    if (signedIn || state.kind == Kind::loggingOut) {
        std::function<void()> onTap;
        if (signedIn) {
            auto cubit = m_cubit;
            // Copied because `state` is only a reference for the length of this call. The value is
            // the one of this build; a new state builds a new button.
            const bool online = state.isOnline;
            onTap = [cubit, online] {
                core::detach(cubit->logout(online), QStringLiteral("portal sign-out"));
            };
        }
        auto *logout = new QvTextIconButton(m_texts.simple_text_constant_logout(), AppIcons::logout,
                                            std::move(onTap));
        logout->setObjectName(QStringLiteral("QvOneLogoutButton"));
        // Aligned left, the button keeps its own width; the login button below has no alignment
        // and fills the row.
        column->addWidget(logout, 0, Qt::AlignLeft);
    } else {
        QvButton::Action onPressed;
        // While a login is running the button is shown without an action.
        if (state.kind != Kind::loggingIn) {
            auto cubit = m_cubit;
            auto openUrl = m_actions.openUrl;
            onPressed = [cubit, openUrl] {
                // The address is requested at the tap and may be missing; the browser step then
                // does not happen, and neither does it without an `openUrl` callback.
                if (const std::optional<QUrl> address =
                        cubit->loadUrlWithAuthorizationCredentials();
                    address && openUrl) {
                    openUrl(*address);
                }
            };
        }
        auto *login =
            new QvFilledButton(m_texts.simple_text_constant_login(), std::move(onPressed));
        login->setObjectName(QStringLiteral("QvOneLoginButton"));
        column->addWidget(login);
    }
}

} // namespace orbilume::presentation
