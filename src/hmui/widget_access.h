// What the shell asks of a widget: its screen rectangle, and destroying a
// tool tip.
#pragma once

struct HMUIWidget;

// The widget's rectangle (left, top, right, bottom).
void uiWidgetGetRect(HMUIWidget *widget, int *left, int *top, int *right, int *bottom);
// Detaches and deletes a tool tip widget.
void uiDestroyToolTip(HMUIWidget *widget);
