#pragma once

#include <QPixmap>
#include <QWidget>

// The game window's title strip: a plain maroon bar with the title tile
// repeated over its top 30 rows, from its left edge across its whole width.
// The tile is loaded once, in the density of the bar's screen; every paint
// covers the whole bar again, so a bar that grew shows the skin on all of it,
// not only on the new part.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget *parent = nullptr);

    QPixmap tile() const { return m_tile; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_tile;
};
