#pragma once

#include <QPixmap>
#include <QWidget>

// An image button drawn only from three pictures: resting, hovered and held
// down. It has no caption, border, focus or keyboard handling.
class SkinButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap skinNormal READ skinNormal WRITE setSkinNormal)
    Q_PROPERTY(QPixmap skinOver READ skinOver WRITE setSkinOver)
    Q_PROPERTY(QPixmap skinDown READ skinDown WRITE setSkinDown)

public:
    explicit SkinButton(QWidget *parent = nullptr);

    QPixmap skinNormal() const { return m_skinNormal; }
    QPixmap skinOver() const { return m_skinOver; }
    QPixmap skinDown() const { return m_skinDown; }

    // A null picture is ignored. Only a new resting picture repaints at once.
    void setSkinNormal(const QPixmap &pixmap);
    void setSkinOver(const QPixmap &pixmap);
    void setSkinDown(const QPixmap &pixmap);
    // Sets all three from pictures named <base>-normal.bmp, <base>-over.bmp
    // and <base>-down.bmp, e.g. ":/artwork/game/close", in the density of the
    // button's screen (their "@2x" forms above a device pixel ratio of 1).
    void loadSkins(const QString &base);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawSkin(const QPixmap &pixmap);

    QPixmap m_skinNormal;
    QPixmap m_skinOver;
    QPixmap m_skinDown;
    // Widgets paint only in paint events, so the picture drawn last is kept
    // and painted again on every repaint.
    QPixmap m_shown;
};
