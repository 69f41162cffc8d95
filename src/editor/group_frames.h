#pragma once

#include <QLine>
#include <QList>
#include <QPointer>
#include <QWidget>

// The frames of the selected elements other than the primary, whose frame carries the handles,
// and the guide lines a drag snaps to. One widget over the whole canvas draws them all, so that a
// selection of hundreds costs one paint; presses and drops go through it to what lies below.
class GroupFrames : public QWidget
{
    Q_OBJECT
public:
    explicit GroupFrames(QWidget *canvas);

    // The element widgets to frame; they are followed as they move, size, show and hide.
    void setTargets(const QList<QWidget *> &elements);
    QList<QWidget *> targets() const;
    // While suppressed (in browser mode) nothing is drawn.
    void setSuppressed(bool suppressed);
    // Guide lines, in the canvas's coordinates; none once the drag ends.
    void setGuides(const QList<QLine> &guides);
    QList<QLine> guides() const { return m_guides; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QList<QPointer<QWidget>> m_targets;
    QList<QLine> m_guides;
    bool m_suppressed = false;
};
