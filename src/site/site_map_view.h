#pragma once

#include "site/site_map.h"
#include "site/site_map_layout.h"

#include <QWidget>

// Draws a laid-out site map; a click on a page's box reports the page.
class SiteMapView : public QWidget
{
    Q_OBJECT
public:
    explicit SiteMapView(QWidget *parent = nullptr);

    void setMap(const SiteMap &map, const SiteMapLayout &layout);
    const SiteMap &map() const { return m_map; }
    const SiteMapLayout &layout() const { return m_layout; }
    // The page whose box is at the point, or -1.
    int pageAt(const QPointF &point) const;
    // The page on the canvas, whose box is marked; -1 for none.
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

signals:
    void pageClicked(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SiteMap m_map;
    SiteMapLayout m_layout;
    int m_current = -1;
};
