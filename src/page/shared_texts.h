#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The strings of one page's values, where a value repeats (the same link under many elements)
// shared by its elements: each string a page holds is an allocation of its own, and making them
// is most of what reading a page takes. A value is looked for among the last few put that look
// alike, not among all of them: finding it must cost less than the allocation it saves.
//
// It remembers where it put each value, not a copy: the strings it puts must stay where they are,
// unchanged, while it is used, as the fields of a page being read do.
class SharedTexts
{
public:
    // Sets `target` to the value, sharing the string put before when it was equal.
    void put(QString &target, QStringView value)
    {
        if (value.isEmpty()) {
            target = value.toString();
            return;
        }
        const QString *&kept = m_kept[placeOf(value)];
        if (kept && *kept == value) {
            target = *kept;
            return;
        }
        target = value.toString();
        kept = &target;
    }

private:
    static constexpr std::size_t Size = 64;

    // Values that differ most often differ in their length, their last letter or their middle.
    static std::size_t placeOf(QStringView value)
    {
        const qsizetype size = value.size();
        return std::size_t(size * 31 + value[size - 1].unicode() * 7 + value[size / 2].unicode()) %
               Size;
    }

    std::array<const QString *, Size> m_kept{};
};
