#pragma once

#include <QComboBox>

// A combo box whose drop-down arrow is the chrome's own image, in its
// normal, hover and pressed forms, so that it matches the dialog frame.
class PtDropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit PtDropDownComboBox(QWidget *parent);

    // The chrome image the arrow shows now (LauncherPixmaps index).
    int arrowImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
