#include "app/loader.h"

#include "app/canvas.h"
#include "app/element_blocks.h"
#include "app/elements.h"
#include "app/focus_order.h"
#include "app/paced_repaints.h"
#include "app/page_files.h"
#include "app/page_window.h"
#include "browser/picture_queue.h"
#include "document/page_document.h"
#include "page/page_reader.h"
#include "page/page_text.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>

namespace {

// The problems' words are the window's texts.
QString windowText(const char *text)
{
    return QCoreApplication::translate("Form1", text);
}

// The slot whose reading was cut short is set up as far as it was read and stays hidden, as its
// counter step was never reached.
bool readWhole(int slot, int counter)
{
    return slot <= counter;
}

} // namespace

void showPageReading(const PageBuildTarget &target, const PageReading &reading)
{
    PageWindow &window = target.window;
    const Page &page = reading.page;
    const QPointer<PageWindow> alive(&window);
    const quint64 generation = target.pageGeneration();
    const auto stillBuilding = [&] { return alive && target.pageGeneration() == generation; };
    // A window not yet on screen has no frame to show the page growing in.
    const bool paced = window.isVisible();
    PacedRepaints pauses(window.canvas());
    const auto pause = [&] {
        if (paced)
            pauses.pause();
        return stillBuilding();
    };

    window.document().setPageState(
        {page.title, page.colour, page.background, window.document().backgroundPicture()});
    // The requests keep the page's order: the background, then the pictures in slot order.
    for (const PictureRequest &request : reading.pictureRequests)
        target.pictureRequests.append(request.reference, request.target, window.pageAddress());

    // The slots begun, the last of them cut short when the reading stopped in it, and the highest
    // picture slot whose source was read: row 100 of the picture-source list exists only once a
    // picture has been placed there.
    const int picturesBegun = slotsBegun(reading, ElementKind::Picture);
    const int lastSourceRead =
        pictureSourceRead(reading, picturesBegun) ? picturesBegun : picturesBegun - 1;
    while (target.pictureSources.count() <= lastSourceRead)
        target.pictureSources.addItem(QString());

    // Each slot goes into the document as it was read; the elements follow it. A slot cut short
    // keeps what it showed before, which on a cleared page is nothing.
    PageDocument &document = window.document();
    const auto slotRead = [&document](ElementBlock block, int counter) {
        const ElementRef slot{kindOf(block), slotOf(block)};
        const bool whole = readWhole(slot.slot, counter);
        const bool shown = whole ? std::visit([](const auto &held) { return held.shown; }, block)
                                 : document.isShown(slot);
        document.setElement({block, shown, document.element(slot).image});
        return whole;
    };

    for (int i = 1; i <= picturesBegun; ++i) {
        window.canvas()->bringToFront(window.picture(i));
        PictureBlock block = page.picture(i);
        // Only the sources read have their row; the others keep what the slot held.
        if (i > lastSourceRead)
            block.source = document.page().picture(i).source;
        if (slotRead(block, page.pictureCount))
            document.setStandsEmpty(i, block.standsEmpty);
    }
    document.setCounter(ElementKind::Picture, page.pictureCount);

    for (int i = 1, begun = slotsBegun(reading, ElementKind::Button); i <= begun; ++i) {
        window.canvas()->bringToFront(window.button(i));
        if (slotRead(page.button(i), page.buttonCount))
            document.setCounter(ElementKind::Button, qint16(i));
        if (!pause())
            return;
    }

    for (int i = 1, begun = slotsBegun(reading, ElementKind::Label); i <= begun; ++i) {
        window.canvas()->bringToFront(window.label(i));
        if (slotRead(page.label(i), page.labelCount))
            document.setCounter(ElementKind::Label, qint16(i));
        if (!pause())
            return;
    }

    if (reading.complete)
        window.picture(0)->hide();
    orderElementFocus(window);
}

QString PageFiles::ReadSetting(const QString &path, const QString &pattern) const
{
    return readPageFile(path).text.match(pattern);
}

std::optional<PageFileProblem> PageFiles::LoadPage(const QString &path)
{
    // The whole page is read once before it is shown, so it stays consistent even when the file
    // changes while the window builds it.
    const PageFileReading file = readPageFile(path);
    if (file.status == PageFileReading::Status::Unreadable)
        return PageFileProblem{PageFileProblem::Kind::CannotOpen, file.error};
    const PageReading reading = readPage(file.text);
    m_host.showPageReading(reading);
    if (file.status == PageFileReading::Status::Missing)
        return PageFileProblem{PageFileProblem::Kind::CannotOpen, tr("no such file")};
    if (!file.text.hasPageLines())
        return PageFileProblem{PageFileProblem::Kind::NoPageLines, QString()};
    if (!reading.complete)
        return PageFileProblem{
            PageFileProblem::Kind::ReadInPart,
            tr("reading stopped at %1: %2").arg(reading.stoppedAt, reading.reason)};
    return std::nullopt;
}

QString describePageFileProblem(const PageFileProblem &problem, const QString &name)
{
    if (problem.kind == PageFileProblem::Kind::NoPageLines)
        return windowText("%1 holds no page lines").arg(name);
    if (problem.kind == PageFileProblem::Kind::ReadInPart)
        return windowText("%1 was read only in part, %2").arg(name, problem.reason);
    return windowText("Could not open %1: %2").arg(name, problem.reason);
}
