#pragma once

#include "controls/skinnedbutton.h"

#include <initializer_list>

// An image button drawn only from three pictures: resting, hovered and held
// down. It has no caption, border, focus or keyboard handling.
class SkinButton : public SkinnedButton
{
    Q_OBJECT
    Q_PROPERTY(QPixmap skinDown READ skinDown WRITE setSkinDown)

public:
    explicit SkinButton(QWidget *parent = nullptr);

    QPixmap skinDown() const { return skin(Skin::Down); }
    // A null picture is ignored. Only a new resting picture repaints at once.
    void setSkinDown(const QPixmap &pixmap) { setSkin(Skin::Down, pixmap); }
    // Sets all three from pictures named <base>-normal.bmp, <base>-over.bmp
    // and <base>-down.bmp, e.g. ":/artwork/game/close", in the density of the
    // button's screen (their "@2x" forms above a device pixel ratio of 1).
    void loadSkins(const QString &base);

    // Loads each button's skins from `folder` by its name there
    // (`folder` + "close" for {closeButton, "close"}).
    struct InFolder
    {
        SkinButton *button;
        const char *name;
    };
    static void loadSkins(const QString &folder, std::initializer_list<InFolder> buttons);

protected:
    void paintEvent(QPaintEvent *event) override;
    void skinSet(Skin which) override;
    void showSkin(Skin which) override;
    void press(const QMouseEvent &event) override;
    bool releaseClicks(const QMouseEvent &event) override;

private:
    // Widgets paint only in paint events, so the picture drawn last is kept
    // and painted again on every repaint.
    QPixmap m_shown;
};
