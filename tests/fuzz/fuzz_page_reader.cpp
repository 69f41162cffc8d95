// Feeds arbitrary bytes as a page file to the page reader and writer, with no window, and to the
// value forms. A page that reads whole must come back the same after a write and a second read,
// and its text must not change when it is written again. Built with libFuzzer it explores inputs;
// built without, it replays the files and directories given on its command line.

#include "page/page_reader.h"
#include "page/page_writer.h"
#include "page/value_forms.h"
#include "replay.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool counterInRange(qint16 counter)
{
    return counter >= 0 && counter <= Page::SlotCount;
}

void checkValueForms(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes.left(256));
    if (const auto number = ValueForms::readNumber(text))
        (void)ValueForms::readNumber(ValueForms::writeNumber(*number));
    if (const auto whole = ValueForms::readWholeNumber(text)) {
        if (ValueForms::readWholeNumber(ValueForms::writeWholeNumber(*whole)) != whole)
            fail("a whole number does not read back");
    }
    if (const auto colour = ValueForms::readColour(text)) {
        if (ValueForms::readColour(ValueForms::writeColour(*colour)) != colour)
            fail("a colour does not read back");
    }
}

// Numbers are written with seven significant digits, so a single-precision value that needs more
// reads back as the nearest value that text gives.
bool sameWrittenNumber(float a, float b)
{
    return a == b || std::abs(double(a) - double(b)) <= 1e-6 * std::max(std::abs(double(a)), 1.0);
}

// The block with the numbers of `other` where they are the same as written.
template <typename Block> Block withNumbersOf(Block block, const Block &other)
{
    for (auto [mine, theirs] : {std::pair{&block.left, &other.left},
                                {&block.top, &other.top},
                                {&block.width, &other.width},
                                {&block.height, &other.height}}) {
        if (sameWrittenNumber(*mine, *theirs))
            *mine = *theirs;
    }
    if constexpr (requires { block.fontSize; }) {
        if (sameWrittenNumber(block.fontSize, other.fontSize))
            block.fontSize = other.fontSize;
    }
    return block;
}

// What a reader of the page sees of it: its own fields and every element shown.
bool sameShownPage(const Page &a, const Page &b)
{
    if (a.title != b.title || a.background != b.background || a.colour != b.colour)
        return false;
    for (int i = 1; i <= Page::SlotCount; ++i) {
        if (a.button(i).shown != b.button(i).shown || a.label(i).shown != b.label(i).shown)
            return false;
        if (a.button(i).shown && withNumbersOf(a.button(i), b.button(i)) != b.button(i))
            return false;
        if (a.label(i).shown && withNumbersOf(a.label(i), b.label(i)) != b.label(i))
            return false;
        // A picture written with a block stands on the page when read back.
        PictureBlock picture = withNumbersOf(a.picture(i), b.picture(i));
        const bool holdsSomething =
            picture.shown && (!picture.source.isEmpty() || !picture.link.isEmpty() ||
                              picture.width != 0 || picture.height != 0 || picture.standsEmpty);
        picture.standsEmpty = true;
        if (holdsSomething && picture != b.picture(i))
            return false;
    }
    return true;
}

void readOnce(const QByteArray &bytes)
{
    checkValueForms(bytes);
    const PageReading first = readPage(bytes);
    const Page &page = first.page;
    if (!counterInRange(page.buttonCount) || !counterInRange(page.labelCount) ||
        !counterInRange(page.pictureCount))
        fail("a counter out of range");
    if (!first.complete)
        return;
    // A line break in a value becomes a space when written: such a page is not the same page.
    for (int i = 1; i <= Page::SlotCount; ++i) {
        for (const QString *text :
             {&page.button(i).caption, &page.button(i).link, &page.label(i).caption,
              &page.label(i).link, &page.picture(i).source, &page.picture(i).link}) {
            if (text->contains(QLatin1Char('\n')))
                return;
        }
    }
    const QString text = writePage(page);
    const PageReading second = readPage(encodePageText(text));
    if (!second.complete)
        fail("a page written does not read whole");
    if (!sameShownPage(page, second.page))
        fail("a page written reads back as another page");
    if (writePage(second.page) != text)
        fail("a page read back is written differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readOnce(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}

#ifndef QUORVANE_LIBFUZZER
int main(int argc, char *argv[])
{
    return replayFiles(argc, argv, readOnce);
}
#endif
