#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The strings of one page's values, where a value repeats (the same link under many elements)
// shared by its elements: each string a page holds is an allocation of its own, and making them
// is most of what reading a page takes. A value is looked for among the last few taken that look
// alike, not among all of them: finding it must cost less than the allocation it saves.
class SharedTexts
{
public:
    // The value as a string; the one taken before when it was equal and is still at hand.
    QString take(QStringView value)
    {
        if (value.isEmpty())
            return value.toString();
        QString &kept = m_kept[placeOf(value)];
        if (kept != value)
            kept = value.toString();
        return kept;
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

    std::array<QString, Size> m_kept;
};
