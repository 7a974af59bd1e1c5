// The package loader: runs the units' initializations in unit order (the reflection core first,
// then each adapter unit, then the connection and variable units) and their finalizations in
// reverse. Registration order is observable (Iterate), so it is fixed here and not left to the
// order of static constructors. It sits above every unit it starts, so that the units' includes
// all point down the layers; a new unit adds one line to Units in zelpackage.cpp.
#pragma once

// Loading twice does nothing the second time; unloading a package that is not loaded does nothing.
void LoadZELPackage();
void UnloadZELPackage();
bool ZELPackageLoaded();
