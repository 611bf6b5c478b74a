#pragma once

#include <QPixmap>
#include <QWidget>

class QMouseEvent;

// A button drawn from three pictures that follow the pointer: resting
// (normal), hovered (over) and held down. The pointer entering shows the
// hovered one, leaving the resting one, a release the hovered one again.
// What a set skin and a press show, and which release is a click, is each
// button's own.
class SkinnedButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap skinNormal READ skinNormal WRITE setSkinNormal)
    Q_PROPERTY(QPixmap skinOver READ skinOver WRITE setSkinOver)

public:
    enum class Skin { Normal, Over, Down };

    QPixmap skinNormal() const { return skin(Skin::Normal); }
    QPixmap skinOver() const { return skin(Skin::Over); }
    // A null picture is ignored.
    void setSkinNormal(const QPixmap &pixmap) { setSkin(Skin::Normal, pixmap); }
    void setSkinOver(const QPixmap &pixmap) { setSkin(Skin::Over, pixmap); }

signals:
    void clicked();

protected:
    using QWidget::QWidget;

    QPixmap skin(Skin which) const { return m_skins[int(which)]; }
    void setSkin(Skin which, const QPixmap &pixmap);

    // What the button does with a skin just set, and how it shows a skin
    // the pointer asks for.
    virtual void skinSet(Skin which) = 0;
    virtual void showSkin(Skin which) = 0;
    // A press, and whether a release makes a click.
    virtual void press(const QMouseEvent &event) = 0;
    virtual bool releaseClicks(const QMouseEvent &event) = 0;

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // QPixmap is implicitly shared and copies on write, so keeping a copy
    // is enough to keep the caller's later changes out of the control.
    QPixmap m_skins[3];
};
