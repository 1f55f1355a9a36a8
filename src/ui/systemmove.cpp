/*
 * Returns false for a null widget or one without a native window yet.
 */
#include "ui/systemmove.h"

#include <QWidget>
#include <QWindow>

bool StartSystemMove(QWidget *window)
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}
