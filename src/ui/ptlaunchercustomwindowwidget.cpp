#include "ui/ptlaunchercustomwindowwidget.h"

#include "localization/zstringlookup.h"
#include "ui/countrydecision.h"
#include "ui/launcherpixmaps.h"
#include "ui/launcherwindowcontent.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QScreen>

namespace {

// The no-chrome switch: the window is its content alone.
const bool NoChrome = true;

// Half of a sum, rounded towards zero like the system's integer division.
int half(int value)
{
    return value / 2;
}

} // namespace

PtLauncherCustomWindowWidget::PtLauncherCustomWindowWidget(int startupApp, const ContentFactory &makeContent,
                                                           const QString &objectName, bool modal)
    : QDialog(nullptr, Qt::FramelessWindowHint)
    , PtCustomWindowBase(NoChrome)
    , m_startupApp(startupApp)
{
    setObjectName(objectName);
    setModal(modal);
    if (gLauncherPixmaps)
        setWindowIcon(QPixmap::fromImage(gLauncherPixmaps->image(LauncherPixmaps::AppIconMedium)));
    setWindowTitle(
        ZStringToQString("$$$/LauncherWindow/AppCaption=Welcome - Velmor Ombrex Dravia %1").arg(QStringLiteral("9")));

    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setSpacing(0);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout = new QHBoxLayout;
    m_innerLayout->setSpacing(0);
    m_innerLayout->setContentsMargins(0, 0, 0, 0);
    // The content may offer membership services, which depend on the country.
    RunCountryDecision();
    if (makeContent)
        m_content = makeContent(this, startupApp);
    if (m_content) {
        m_innerLayout->addWidget(m_content->contentWidget());
        // The window is its content's size and no other: a tiling window
        // manager then floats it instead of stretching it over the screen.
        m_outerLayout->setSizeConstraint(QLayout::SetFixedSize);
    }
    m_outerLayout->addLayout(m_innerLayout);
}

PtLauncherCustomWindowWidget::~PtLauncherCustomWindowWidget() = default;

bool PtLauncherCustomWindowWidget::event(QEvent *event)
{
    // Without chrome there is no title bar whose activation to follow.
    return QDialog::event(event);
}

void PtLauncherCustomWindowWidget::centerOnWorkArea()
{
    QScreen *screen = this->screen();
    if (!screen)
        return;
    // The work area's right and bottom are exclusive, as the system gives them.
    const QRect area = screen->availableGeometry();
    const int areaRight = area.left() + area.width();
    const int areaBottom = area.top() + area.height();
    const QRect own = rect();
    move(half(area.left() + areaRight - 1) - half(own.left() + own.width()),
         half(area.top() + areaBottom - 1) - half(own.top() + own.height()));
}

void PtLauncherCustomWindowWidget::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_centering)
        centerOnWorkArea();
}

void PtLauncherCustomWindowWidget::closeEvent(QCloseEvent *event)
{
    if (m_content && !m_content->mayCloseWindow()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
