/*
 * Turns a site map and the size of each page's box into positions for drawing. When the map has no
 * more than MaximumLaidOutPages pages, it builds a directed Graphviz graph with one fixed-size,
 * unlabelled box per page and one edge per link, runs the "dot" engine, and converts the node
 * centres and edge splines into Qt coordinates. When the map is larger, or the context or the
 * layout fails, it stacks the boxes in a column with straight arrows instead. Boxes and arrows
 * come out in the order of the map's pages and links, so a link's from and to index the boxes
 * directly.
 */
#include "site/site_map_layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <QByteArray>

#include <memory>
#include <vector>

namespace {

// Graphviz takes node sizes in inches and the boxes are in points. For example, a 96-point-wide
// box becomes a width of 96 / 72, written as "1.33333".
constexpr double PointsPerInch = 72;
// Space in points around the whole picture; doubled, it is also the gap between boxes stacked in
// the column.
constexpr double Margin = 8;

// Graphviz's older interface takes writable strings, though it only reads them.
void setAttribute(void *object, const char *name, QByteArray value)
{
    // The copies give writable, nul-terminated buffers whose data() can be passed as char *. The
    // empty string is the default that agsafeset records when it declares the attribute for the
    // first time.
    QByteArray key(name);
    QByteArray none("");
    agsafeset(object, key.data(), value.data(), none.data());
}

// A straight arrow from the bottom of one box to the top of another.
SiteMapLayout::Arrow straightArrow(const QRectF &from, const QRectF &to)
{
    // The control points repeat the two ends, so the single cubic piece is a straight line, and
    // the tip is the end itself.
    const QPointF start(from.center().x(), from.bottom());
    const QPointF end(to.center().x(), to.top());
    return {{start, start, end, end}, end};
}

// Each box sits at x = Margin below the one before it. For example, sizes 100×40 and 120×30 give
// boxes at y 8 and 64, y ends at 110, and the size is 136×110.
SiteMapLayout columnLayout(const SiteMap &map, const QList<QSizeF> &boxSizes)
{
    SiteMapLayout layout;
    double y = Margin;
    double width = 0;
    for (const QSizeF &size : boxSizes) {
        layout.boxes << QRectF(QPointF(Margin, y), size);
        y += size.height() + 2 * Margin;
        width = qMax(width, size.width());
    }
    // The link's from and to must be valid page indices, because they index the boxes by position.
    for (const SiteMap::Link &link : map.links)
        layout.arrows << straightArrow(layout.boxes[link.from], layout.boxes[link.to]);
    layout.size = QSizeF(width + 2 * Margin, y);
    return layout;
}

// Together with GraphDeleter, this lets the unique_ptrs free Graphviz's objects on every return,
// the early fallbacks included.
struct ContextDeleter
{
    void operator()(GVC_t *context) const { gvFreeContext(context); }
};

struct GraphDeleter
{
    void operator()(Agraph_t *graph) const { agclose(graph); }
};

} // namespace

SiteMapLayout layOutSiteMap(const SiteMap &map, const QList<QSizeF> &boxSizes)
{
    // Each page has exactly one size, in page order.
    Q_ASSERT(boxSizes.size() == map.pages.size());
    // Graphviz's time grows much faster than the pages: a deep site of 200 pages takes a minute.
    if (map.pages.size() > MaximumLaidOutPages)
        return columnLayout(map, boxSizes);
    std::unique_ptr<GVC_t, ContextDeleter> context(gvContext());
    if (!context)
        return columnLayout(map, boxSizes);
    // The graph is declared after the context, so it is closed before the context is freed.
    std::unique_ptr<Agraph_t, GraphDeleter> graph(
        agopen(const_cast<char *>("site"), Agdirected, nullptr));
    Agraph_t *g = graph.get();
    // Ranks run from top to bottom; nodesep and ranksep are in inches.
    setAttribute(g, "rankdir", "TB");
    setAttribute(g, "nodesep", "0.3");
    setAttribute(g, "ranksep", "0.5");
    std::vector<Agnode_t *> nodes;
    nodes.reserve(std::size_t(map.pages.size()));
    for (qsizetype i = 0; i < map.pages.size(); ++i) {
        // Each node's name is its page index as text, which keeps the names unique; the flag 1
        // creates the node.
        Agnode_t *node = agnode(g, QByteArray::number(i).data(), 1);
        setAttribute(node, "shape", "box");
        setAttribute(node, "fixedsize", "true");
        // With no label and a fixed size, dot sizes each node only by the width and height given
        // below.
        setAttribute(node, "label", "");
        setAttribute(node, "width", QByteArray::number(boxSizes[i].width() / PointsPerInch));
        setAttribute(node, "height", QByteArray::number(boxSizes[i].height() / PointsPerInch));
        nodes.push_back(node);
        // The home page is where reading starts: alone at the top.
        if (map.pages[i].home) {
            // agsubg with the create flag returns the existing subgraph of that name, so every
            // home page joins the same "source" rank.
            QByteArray name("home");
            Agraph_t *top = agsubg(g, name.data(), 1);
            setAttribute(top, "rank", "source");
            agsubnode(top, node, 1);
        }
    }
    // Edges are kept in link order, so the spline read for link i belongs to edges[i].
    std::vector<Agedge_t *> edges;
    edges.reserve(std::size_t(map.links.size()));
    for (const SiteMap::Link &link : map.links)
        edges.push_back(
            agedge(g, nodes[std::size_t(link.from)], nodes[std::size_t(link.to)], nullptr, 1));
    // A nonzero result means the layout failed, and the column layout is used instead.
    if (gvLayout(context.get(), g, "dot") != 0)
        return columnLayout(map, boxSizes);

    // Graphviz's y grows upwards from the bottom of its bounding box.
    const boxf bounds = GD_bb(g);
    // Shifts by the left edge and flips y about the top edge. For example, with bounds
    // (0,0)–(300,200), the point (50,180) becomes (58,28).
    const auto place = [&bounds](pointf point) {
        return QPointF(point.x - bounds.LL.x + Margin, bounds.UR.y - point.y + Margin);
    };
    SiteMapLayout layout;
    layout.size =
        QSizeF(bounds.UR.x - bounds.LL.x + 2 * Margin, bounds.UR.y - bounds.LL.y + 2 * Margin);
    for (qsizetype i = 0; i < map.pages.size(); ++i) {
        // ND_coord is the node's centre, so the top-left corner is the centre minus half the box.
        const QPointF centre = place(ND_coord(nodes[std::size_t(i)]));
        layout.boxes << QRectF(centre - QPointF(boxSizes[i].width(), boxSizes[i].height()) / 2,
                               boxSizes[i]);
    }
    for (qsizetype i = 0; i < map.links.size(); ++i) {
        const splines *lines = ED_spl(edges[std::size_t(i)]);
        // A drawable edge needs at least one cubic piece, which is four points; otherwise the link
        // gets a straight arrow between its boxes.
        if (!lines || lines->size < 1 || lines->list[0].size < 4) {
            layout.arrows << straightArrow(layout.boxes[map.links[i].from],
                                           layout.boxes[map.links[i].to]);
            continue;
        }
        const bezier &curve = lines->list[0];
        SiteMapLayout::Arrow arrow;
        // dot gives the start point and then three points for each piece, which is the same form
        // as Arrow.path.
        for (std::size_t p = 0; p < curve.size; ++p)
            arrow.path << place(curve.list[p]);
        // When eflag is set, the arrow head ends at ep, beyond the last control point; otherwise
        // the tip is the path's end.
        arrow.tip = curve.eflag ? place(curve.ep) : arrow.path.last();
        layout.arrows << arrow;
    }
    // All coordinates have been copied by now; the layout data must be freed before the deleter
    // closes the graph.
    gvFreeLayout(context.get(), g);
    return layout;
}
