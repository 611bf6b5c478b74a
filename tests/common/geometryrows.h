#pragma once

#include <QRect>

#include <array>

// Work areas and the geometry the rules give a window on each: the rules'
// own table and a real window both go through these.
struct GeometryRow
{
    const char *name;
    QRect workArea;
    QRect expected;
};

// Restored: four fifths of the area, at least 800 x 600, centred.
inline const std::array RestoredGeometryRows{
    GeometryRow{"1920x1040", QRect(0, 0, 1920, 1040), QRect(192, 104, 1536, 832)},
    GeometryRow{"1024x728, height raised", QRect(0, 0, 1024, 728), QRect(102, 64, 819, 600)},
    // (559 - 600) / 2 = -20.5 truncates to -20, not down to -21.
    GeometryRow{"800x559, negative offset truncates toward zero", QRect(0, 0, 800, 559), QRect(0, -20, 800, 600)},
    GeometryRow{"taskbar at the left", QRect(60, 0, 1860, 1080), QRect(246, 108, 1488, 864)},
};

// Maximized: the whole area, at least 800 x 600.
inline const std::array MaximizedGeometryRows{
    GeometryRow{"1920x1040", QRect(0, 0, 1920, 1040), QRect(0, 0, 1920, 1040)},
    GeometryRow{"800x560, raised to minimum", QRect(0, 0, 800, 560), QRect(0, 0, 800, 600)},
    GeometryRow{"taskbar at the left", QRect(60, 0, 1860, 1080), QRect(60, 0, 1860, 1080)},
    GeometryRow{"second screen to the right", QRect(1920, 0, 1280, 984), QRect(1920, 0, 1280, 984)},
};
