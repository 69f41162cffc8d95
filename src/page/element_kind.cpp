/*
 * Maps each element kind to its name and back; kindNamed tries the three kinds in turn and matches
 * exactly, so case matters.
 */
#include "page/element_kind.h"

QString kindName(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Button:
        return QStringLiteral("Button");
    case ElementKind::Label:
        return QStringLiteral("Label");
    case ElementKind::Picture:
        return QStringLiteral("Picture");
    }
    // Reached only for a value outside the three kinds.
    return QString();
}

std::optional<ElementKind> kindNamed(QStringView name)
{
    for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
        if (name == kindName(kind))
            return kind;
    }
    return std::nullopt;
}
