// Pixel tests against golden PNG files kept in tests/golden/. One helper for every unit:
//
//   EXPECT_TRUE(MatchesGolden(Surface, "canvas_shapes"));
//
// compares the surface with tests/golden/canvas_shapes.png pixel by pixel (not the PNG bytes,
// which depend on the PNG library's compression). On a difference, or when the golden file is
// missing, it writes the actual image as canvas_shapes.actual.png in the test's working directory
// and names that file in the failure. Setting ZEL_UPDATE_GOLDEN=1 writes the golden files instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gdi.h"

inline std::string GoldenPath(const std::string& Name) {
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / (Name + ".png")).string();
}

inline ::testing::AssertionResult MatchesGolden(const TSurface* Actual, const std::string& Name) {
    const std::string Path = GoldenPath(Name);
    if (const char* Update = std::getenv("ZEL_UPDATE_GOLDEN"); Update && std::string(Update) == "1") {
        SaveSurfaceToPNG(Actual, Path);
        return ::testing::AssertionSuccess() << "wrote " << Path;
    }
    const std::string ActualPath = std::filesystem::absolute(Name + ".actual.png").string();
    std::ifstream In(Path, std::ios::binary);
    if (!In) {
        SaveSurfaceToPNG(Actual, ActualPath);
        return ::testing::AssertionFailure() << "no golden image " << Path << "; the actual image is " << ActualPath;
    }
    std::stringstream Bytes;
    Bytes << In.rdbuf();
    TSurface* Golden = SurfaceFromPNG(Bytes.str());
    const TSize A = SurfaceSize(Actual), G = SurfaceSize(Golden);
    std::ostringstream Why;
    if (!(A == G)) {
        Why << "size " << A.cx << "x" << A.cy << " instead of " << G.cx << "x" << G.cy;
    } else {
        Integer Differences = 0;
        for (Integer Y = 0; Y < A.cy; ++Y)
            for (Integer X = 0; X < A.cx; ++X) {
                const TColorRef P = SurfacePixel(Actual, X, Y), Q = SurfacePixel(Golden, X, Y);
                if (P == Q && SurfaceAlpha(Actual, X, Y) == SurfaceAlpha(Golden, X, Y)) continue;
                if (Differences++ == 0)
                    Why << "first difference at (" << X << "," << Y << "): $" << std::hex << P << " instead of $" << Q
                        << std::dec;
            }
        if (Differences) Why << "; " << Differences << " pixels differ";
    }
    FreeSurface(Golden);
    if (Why.str().empty()) return ::testing::AssertionSuccess();
    SaveSurfaceToPNG(Actual, ActualPath);
    return ::testing::AssertionFailure() << Name << ": " << Why.str() << "; the actual image is " << ActualPath;
}
