#pragma once

#include "controls/skinnedbutton.h"

#include <QColor>

// An image control that swaps its shown picture between three skins as the
// pointer enters, leaves, presses and releases. The picture is drawn over the
// button face, with its transparent colour showing the button face too.
class PictureSwapButton : public SkinnedButton
{
    Q_OBJECT
    Q_PROPERTY(QPixmap skinDown2 READ skinDown2 WRITE setSkinDown2)
    Q_PROPERTY(QColor transparentColor READ transparentColor WRITE setTransparentColor)

public:
    explicit PictureSwapButton(QWidget *parent = nullptr);

    // Setting a skin (a null one is ignored) also makes it the shown picture.
    QPixmap skinDown2() const { return skin(Skin::Down); }
    void setSkinDown2(const QPixmap &pixmap) { setSkin(Skin::Down, pixmap); }

    // The colour drawn as button face. Invalid (the default) means the
    // picture's lower-left pixel.
    QColor transparentColor() const { return m_transparentColor; }
    void setTransparentColor(const QColor &color);

    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void skinSet(Skin which) override { showSkin(which); }
    void showSkin(Skin which) override;
    void press(const QMouseEvent &event) override;
    bool releaseClicks(const QMouseEvent &event) override;

private:
    QImage composed(const QColor &face) const;

    QPixmap m_picture;
    QColor m_transparentColor;
    bool m_leftPressed = false;
};
