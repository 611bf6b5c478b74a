#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// An image control that swaps its shown picture between three skins as the
// pointer enters, leaves, presses and releases. The picture is drawn over the
// button face, with its transparent colour showing the button face too.
class PictureSwapButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap skinNormal READ skinNormal WRITE setSkinNormal)
    Q_PROPERTY(QPixmap skinOver READ skinOver WRITE setSkinOver)
    Q_PROPERTY(QPixmap skinDown2 READ skinDown2 WRITE setSkinDown2)
    Q_PROPERTY(QColor transparentColor READ transparentColor WRITE setTransparentColor)

public:
    explicit PictureSwapButton(QWidget *parent = nullptr);

    QPixmap skinNormal() const { return m_skinNormal; }
    QPixmap skinOver() const { return m_skinOver; }
    QPixmap skinDown2() const { return m_skinDown2; }

    // Setting a skin (a null one is ignored) also makes it the shown picture.
    void setSkinNormal(const QPixmap &pixmap);
    void setSkinOver(const QPixmap &pixmap);
    void setSkinDown2(const QPixmap &pixmap);

    // The colour drawn as button face. Invalid (the default) means the
    // picture's lower-left pixel.
    QColor transparentColor() const { return m_transparentColor; }
    void setTransparentColor(const QColor &color);

    QPixmap picture() const { return m_picture; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void swapIn(const QPixmap &skin);
    QImage composed(const QColor &face) const;

    QPixmap m_skinNormal;
    QPixmap m_skinOver;
    QPixmap m_skinDown2;
    QPixmap m_picture;
    QColor m_transparentColor;
    bool m_leftPressed = false;
};
