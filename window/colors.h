// The window's colours as Qt colours: the shared palette and the fixed colours of the controls.
#pragma once

#include <QColor>

#include "results/palette.h"

namespace ostrel {

inline QColor ToColor(Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// The text colour of the lists and of the labels that the results table does not colour.
inline const QColor kPaleYellow{255, 255, 192};

}  // namespace ostrel
