// The package loader: runs the units' initializations in unit order (the reflection core first,
// then each adapter unit, then the connection and variable units) and their finalizations in
// reverse. Registration order is observable (Iterate), so it is fixed here and not left to the
// order of static constructors.
#pragma once

// Loading twice does nothing the second time; unloading a package that is not loaded does nothing.
void LoadZELPackage();
void UnloadZELPackage();
bool ZELPackageLoaded();
