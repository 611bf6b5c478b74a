// Launcher background, 1115 x 691 points, shown stretched to the 1134 x 691 window.
// The shapes and the layers of the background are shared by the files that
// draw them; the skin buttons are cut from the finished background.

#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>

namespace artwork {

constexpr int BackgroundWidth = 1115;
constexpr int BackgroundHeight = 691;
constexpr qreal WindowWidth = 1134;

qreal toPicture(qreal windowX);
QRectF windowRect(qreal x, qreal y, qreal w, qreal h);

// Where the launcher's controls sit, in picture coordinates.
struct LauncherLayout
{
    QRectF lobby = windowRect(370, 195, 675, 360);
    std::array<QRectF, 4> links = { windowRect(370, 104, 130, 60), windowRect(500, 104, 130, 60),
                                    windowRect(785, 104, 130, 60), windowRect(915, 104, 130, 60) };
    QRectF close = windowRect(1050, 60, 36, 36);
    QRectF frame = QRectF(QPointF(toPicture(322), 40), QPointF(toPicture(1108), 610));
    qreal centreX = toPicture(707.5);
    // The disc with its longest spikes (20 px past the rim) stays inside the
    // picture's left edge, so the window's outline never cuts it straight.
    QPointF sigilCentre = QPointF(226, 336);
    qreal sigilRadius = 200;
};

QPainterPath crestPath(const LauncherLayout &l);
QPainterPath framePath(const LauncherLayout &l);
QPainterPath sigilPath(const LauncherLayout &l);
QPainterPath groundPath();

// The figure: a hooded battle-mage with a crystal staff, facing the viewer.
struct Figure
{
    QPainterPath cape;
    QPainterPath robe;
    QPainterPath tabard;
    QPainterPath torso;
    QPainterPath hood;
    QPainterPath face;
    QPainterPath leftPauldron;
    QPainterPath rightPauldron;
    QPainterPath leftArm;
    QPainterPath rightArm;
    QPainterPath staff;
    QPainterPath boots;
    QPointF crystal = QPointF(322, 150);
    QPointF flame = QPointF(94, 362);

    Figure();
    QPainterPath silhouette() const;
};

// Layers of the background, back to front.
void drawSigil(QPainter &p, const LauncherLayout &l);
void drawEmbers(QPainter &p, const LauncherLayout &l);
void drawFrame(QPainter &p, const LauncherLayout &l);
void drawCrest(QPainter &p, const LauncherLayout &l);
void drawGround(QPainter &p);
void drawFigure(QPainter &p);

QImage launcherBackground(int scale);

// The buttons take the density of the background they are cut from.
QImage backgroundUnder(const QImage &background, const QRectF &pictureRect, QSize size);
QImage linkButton(const QImage &under, const QString &label, bool hover);
QImage closeButton(const QImage &under, bool hover);

} // namespace artwork
