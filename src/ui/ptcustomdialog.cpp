/*
 * Builds the launcher's dialog base with either the system frame or a frame drawn from
 * LauncherPixmaps pieces. Derived dialogs put their widgets into contentWidget() and
 * contentLayout(). With the drawn frame, the content sits between left and right side pieces,
 * under a title widget and above a bottom piece. The dialog passes frame events on as its own
 * signals: title double-clicks, moves, resizes and, on request, mouse presses on the frame.
 */
#include "ui/ptcustomdialog.h"

#include "localization/zstringlookup.h"
#include "ui/launcherpixmaps.h"
#include "ui/ptcustomwidgetbase.h"
#include "ui/titlewidget.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>

namespace {

// Whether dialogs leave their frame to the system; never in this launcher.
const bool SystemFramedDialogs = false;

// With SystemFramedDialogs false, only the NativeFrame option gives a system frame.
bool usesNativeFrame(PtCustomDialog::Options options)
{
    return SystemFramedDialogs || (options & PtCustomDialog::NativeFrame);
}

} // namespace

const QColor PtCustomDialog::BackgroundColour(110, 110, 110);
const QColor PtCustomDialog::TextColour(255, 255, 255);

PtCustomDialog::PtCustomDialog(QWidget *parent, const QString &objectName, Modality modality, Options options)
    : QDialog(parent, usesNativeFrame(options) ? Qt::WindowFlags() : Qt::FramelessWindowHint)
    , m_nativeFrame(usesNativeFrame(options))
{
    setObjectName(objectName);
    setModal(modality == Modal);
    if (options & DeleteOnClose)
        setAttribute(Qt::WA_DeleteOnClose);
    if (options & NoMinimizeBox)
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);

    // The default caption is filled with "9". It is also the text handed to the title widget, so a
    // later setWindowTitle does not change that text.
    const QString caption
        = ZStringToQString("$$$/LauncherWindow/WindowCaption=Velmor Ombrex Dravia %1").arg(QStringLiteral("9"));
    setWindowTitle(caption);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("dialog.content"));
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_contentLayout = new QVBoxLayout(m_content);

    // With the native frame no frame pieces are made, and the checks for m_title and m_bottom
    // elsewhere skip them.
    if (m_nativeFrame) {
        outer->addWidget(m_content);
    } else {
        // The drawn frame needs the pixmap cache loaded before any such dialog is built.
        Q_ASSERT(gLauncherPixmaps);
        const LauncherPixmaps &frame = *gLauncherPixmaps;
        m_title = new TitleWidget(frame, caption, this, QStringLiteral("dialog.title.widget"), -1,
                                  options & HideCloseButton);
        // The filter lets eventFilter see double-clicks on the title.
        m_title->installEventFilter(this);
        m_left = new SideWidget(frame, SideWidget::Left, this, QStringLiteral("sideWidget"));
        m_right = new SideWidget(frame, SideWidget::Right, this, QStringLiteral("sideWidget"));
        m_bottom = new BottomWidget(frame, this, QStringLiteral("bottomWidget"));

        auto *middle = new QHBoxLayout;
        middle->setSpacing(0);
        middle->setContentsMargins(0, 0, 0, 0);
        middle->addWidget(m_left);
        middle->addWidget(m_content);
        middle->addWidget(m_right);

        outer->addWidget(m_title);
        outer->addLayout(middle);
        outer->addWidget(m_bottom);

        // Each frame piece's mouse-down and mouse-up are re-emitted as the dialog's own signals.
        if (options & ForwardFrameMouse) {
            const QList<PtCustomWidgetBase *> pieces = {m_title, m_left, m_right, m_bottom};
            for (PtCustomWidgetBase *piece : pieces) {
                connect(piece, &PtCustomWidgetBase::signalMouseDown, this, &PtCustomDialog::slotChildMouseDown);
                connect(piece, &PtCustomWidgetBase::signalMouseUp, this, &PtCustomDialog::slotChildMouseUp);
            }
        }
    }

    // Both the dialog and its content get the grey background and white text.
    applyContentColours(this);
    applyContentColours(m_content);
}

PtCustomDialog::~PtCustomDialog() = default;

void PtCustomDialog::applyContentColours(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, BackgroundColour);
    palette.setColor(QPalette::WindowText, TextColour);
    // autoFillBackground makes the Window colour actually paint behind the widget.
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QPushButton *PtCustomDialog::createOkButton()
{
    // Made inside the content widget but not laid out; the caller places it.
    auto *button = new QPushButton(ZStringToQString("$$$/PtLauncherCountrySelectDlg/OK=OK"), m_content);
    button->setObjectName(QStringLiteral("okButton"));
    // As the default button, it is triggered by Enter.
    button->setDefault(true);
    button->setMinimumWidth(75);
    return button;
}

void PtCustomDialog::slotChildMouseDown()
{
    Q_EMIT signalMouseDown();
}

void PtCustomDialog::slotChildMouseUp()
{
    Q_EMIT signalMouseUp();
}

void PtCustomDialog::repaintFrame()
{
    if (m_title)
        m_title->repaint();
    if (m_bottom)
        m_bottom->repaint();
}

void PtCustomDialog::maximize()
{
    // The mask is cleared first so that a window shape set for the drawn frame does not clip the
    // maximized window.
    clearMask();
    showMaximized();
    repaintFrame();
}

void PtCustomDialog::restore()
{
    showNormal();
    // The frame pieces are repainted after the state change, as after maximizing.
    repaintFrame();
}

bool PtCustomDialog::event(QEvent *event)
{
    // The title's active look follows the dialog's activation; with no title (native frame)
    // nothing extra is done.
    if (event->type() == QEvent::ActivationChange && m_title) {
        m_title->setActive(isActiveWindow());
        m_title->repaint();
    }
    return QDialog::event(event);
}

bool PtCustomDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The signal is sent in addition to normal handling; the event is not consumed.
    if (watched == m_title && event->type() == QEvent::MouseButtonDblClick)
        Q_EMIT signalTitleBarDoubleClicked();
    return QDialog::eventFilter(watched, event);
}

void PtCustomDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // Only the drawn frame reports moves, since the system frame handles them itself.
    if (!m_nativeFrame)
        Q_EMIT signalMoved();
}

void PtCustomDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Emitted after the base class has handled the new size.
    if (!m_nativeFrame)
        Q_EMIT signalResized();
}
