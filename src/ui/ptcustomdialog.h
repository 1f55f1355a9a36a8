#pragma once

#include <QDialog>

class BottomWidget;
class QPushButton;
class SideWidget;
class TitleWidget;
class QVBoxLayout;

// A dialog with the launcher's painted frame: title bar (with caption,
// close button and dragging), side strips and bottom strip around a
// content widget. Subclasses put their widgets into contentLayout().
class PtCustomDialog : public QDialog
{
    Q_OBJECT
public:
    enum Option {
        NoOption = 0x00,
        DeleteOnClose = 0x01,
        HideCloseButton = 0x02,
        NoMinimizeBox = 0x04,
        // The frame pieces' mouse signals come out as the dialog's own.
        ForwardFrameMouse = 0x08,
        // The system draws the frame; no frame pieces are built.
        NativeFrame = 0x10,
    };
    Q_DECLARE_FLAGS(Options, Option)

    // The colours of the dialogs' content.
    static const QColor BackgroundColour;
    static const QColor TextColour;

    // Needs the chrome images (gLauncherPixmaps) unless NativeFrame is given.
    enum Modality { Modeless, Modal };
    PtCustomDialog(QWidget *parent, const QString &objectName, Modality modality, Options options);
    ~PtCustomDialog() override;

    bool hasNativeFrame() const { return m_nativeFrame; }
    QWidget *contentWidget() const { return m_content; }
    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    // Null with the native frame.
    TitleWidget *titleWidget() const { return m_title; }
    BottomWidget *bottomWidget() const { return m_bottom; }

    // Gives a widget of the content the dialogs' colours.
    static void applyContentColours(QWidget *widget);

public Q_SLOTS:
    void maximize();
    void restore();
    void slotChildMouseDown();
    void slotChildMouseUp();

Q_SIGNALS:
    void signalMoved();
    void signalResized();
    void signalMouseDown();
    void signalMouseUp();
    void signalTitleBarDoubleClicked();

protected:
    // The dialogs' OK button, in the content, as the default button.
    QPushButton *createOkButton();

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void repaintFrame();

    bool m_nativeFrame;
    TitleWidget *m_title = nullptr;
    SideWidget *m_left = nullptr;
    SideWidget *m_right = nullptr;
    BottomWidget *m_bottom = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PtCustomDialog::Options)
