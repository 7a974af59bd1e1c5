// The class library's start-up for its visual units, in unit order: the Graphics unit's classes,
// the theme the window system and every control paint from, the ActnList and Menus units, then
// the Controls unit and those above it. Whoever runs the library (the package loader, the host)
// calls it once before the first form is read; calling it again does nothing. It sits above every
// unit it starts, so their includes point down.
#pragma once

void InitializeVisualUnits();
