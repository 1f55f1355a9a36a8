/*
 * A combo box that lets the style draw everything but its arrow, then draws a chrome image in the
 * arrow's place, chosen from the box's current state.
 */
#include "ui/ptdropdowncombobox.h"

#include "ui/launcherpixmaps.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

PtDropDownComboBox::PtDropDownComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Hover changes the arrow image.
    setAttribute(Qt::WA_Hover);
}

int PtDropDownComboBox::arrowImage() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (option.state & QStyle::State_Sunken)
        return LauncherPixmaps::DropDownPressed;
    if (option.state & QStyle::State_MouseOver)
        return LauncherPixmaps::DropDownHover;
    return LauncherPixmaps::DropDownNormal;
}

void PtDropDownComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The arrow rectangle is taken before the arrow subcontrol is removed from the option; without
    // that removal the style would draw its own arrow under the image.
    const QRect arrowArea = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    option.subControls &= ~QStyle::SC_ComboBoxArrow;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);

    QRect target(QPoint(0, 0), gLauncherPixmaps->imageSize(arrowImage()));
    target.moveCenter(arrowArea.center());
    painter.drawImage(target.topLeft(), gLauncherPixmaps->image(arrowImage()));
}
