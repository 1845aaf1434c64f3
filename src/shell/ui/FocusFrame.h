#pragma once

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace calc {

// Draws the style's focus rectangle over `area` of a widget while the widget has the focus and the
// keyboard moved it there (the rule the style's own controls follow). For controls whose look the
// style does not change with the focus.
inline void drawKeyboardFocusFrame(QWidget& widget, const QRect& area)
{
    if (!widget.hasFocus() || !widget.window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QStyleOptionFocusRect frame;
    frame.initFrom(&widget);
    frame.rect = area;
    frame.backgroundColor = widget.palette().color(widget.backgroundRole());
    QPainter painter(&widget);
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, &widget);
}

} // namespace calc
