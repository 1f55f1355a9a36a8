/*
 * Builds a fixed-size dark panel for the launcher window. It shows the window's title as a large
 * caption, a line of text, and a Close button that closes the whole window rather than just this
 * panel.
 */
#include "launcher/placeholdercontent.h"

#include "localization/zstringlookup.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

PlaceholderContent::PlaceholderContent(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("placeholder"));
    // Without auto-fill, the Window colour set below would not be painted behind the child
    // widgets.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(50, 50, 50));
    colours.setColor(QPalette::WindowText, QColor(240, 240, 240));
    setPalette(colours);
    setFixedSize(640, 400);

    // The caption copies the window title as it is at construction, so later title changes do not
    // reach it.
    auto *caption = new QLabel(window->windowTitle(), this);
    QFont big = caption->font();
    big.setPointSize(16);
    caption->setFont(big);
    auto *note = new QLabel(tr("The Welcome Screen movie is not part of this build yet."), this);
    auto *close = new QPushButton(ZStringToQString("$$$/PtMainWindow/Close=Close"), this);
    connect(close, &QPushButton::clicked, window, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addWidget(caption);
    layout->addWidget(note);
    layout->addStretch();
    layout->addWidget(close, 0, Qt::AlignRight);
}
